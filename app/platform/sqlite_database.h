#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>

// An SQLite database of this device, opened through the SQLite service. Values travel only as bound
// parameters (`?` in the statement, in order); rows come back as maps of column name to value
// (integers as qlonglong, reals as double, text as QString, blobs as QByteArray, NULL as nullptr).
// Failures throw engine::PlatformException with SQLite's message.
class SqliteDatabase {
public:
    struct Statement {
        QString sql;
        QVariantList arguments;
    };

    // `path` must be absolute; the file and its folders are created when missing.
    static QCoro::Task<SqliteDatabase> open(const QString &path);

    // Runs one statement; gives the number of rows it changed.
    QCoro::Task<qint64> execute(const QString &sql, const QVariantList &arguments = {}) const;
    QCoro::Task<QList<QVariantMap>> query(const QString &sql, const QVariantList &arguments = {}) const;
    // Applies every statement or, when one fails, none of them.
    QCoro::Task<> transaction(const QList<Statement> &statements) const;
    QCoro::Task<> close() const;

private:
    explicit SqliteDatabase(int handle)
        : m_handle(handle) {}

    QCoro::Task<QVariant> run(const QString &sql, const QVariantList &arguments) const;

    int m_handle;
};
