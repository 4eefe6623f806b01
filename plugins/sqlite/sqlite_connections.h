#pragma once

#include <QString>
#include <QVariant>

#include <map>

struct sqlite3;

// The databases this process has open, by the handle number the application holds. Failures throw
// engine::PlatformException carrying SQLite's own message.
class SqliteConnections {
public:
    SqliteConnections() = default;
    SqliteConnections(const SqliteConnections &) = delete;
    SqliteConnections &operator=(const SqliteConnections &) = delete;
    ~SqliteConnections();

    // `path` must be absolute; missing folders are created.
    int open(const QString &path);
    void close(int handle);

    struct Result {
        QVariantList rows; // maps of column name to value
        qint64 rowsAffected = 0;
    };
    // Runs exactly one statement, its `?` parameters bound in order from `arguments`.
    Result run(int handle, const QString &sql, const QVariantList &arguments);
    // Runs every {sql, arguments} statement, or none of them when one fails.
    void runAll(int handle, const QVariantList &statements);

private:
    sqlite3 *connection(int handle) const;

    std::map<int, sqlite3 *> m_connections;
    int m_nextHandle = 1;
};
