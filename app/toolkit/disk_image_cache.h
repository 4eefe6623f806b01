#pragma once

#include "app/platform/sqlite_database.h"
#include "app/toolkit/core/clock.h"
#include "app/toolkit/core/shared_requests.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace vemora::toolkit {

// Picture bytes kept on disk between runs, one file per address, named by the address's hash so that no
// address ever chooses a path. An index in SQLite records each file's size, when it was stored and when
// it was last served; only what the index lists is served. Entries older than the age limit are not
// served; past the size limit the least recently used go first, and a picture larger than the whole
// limit is not stored at all. An index that cannot be used is made anew, empty.
struct DiskCacheLimits {
    qint64 maxBytes = 200 * 1024 * 1024;
    std::chrono::seconds maxAge = std::chrono::hours(24 * 30);
};

class DiskImageCache {
public:
    // `folder` receives the index and a folder of picture files. The index is opened through the SQLite
    // service on first use.
    explicit DiskImageCache(QString folder, DiskCacheLimits limits = {}, Clock &clock = Clock::system());

    QCoro::Task<std::optional<QByteArray>> read(QString url);
    QCoro::Task<> write(QString url, QByteArray bytes);
    QCoro::Task<> remove(QString url);

    // What the index holds.
    QCoro::Task<qint64> storedBytes();
    QCoro::Task<qint64> entryCount();

private:
    QString pathOf(const QString &name) const;
    std::optional<QByteArray> contents(const QString &name, qint64 size) const;
    QCoro::Task<SqliteDatabase> index();
    QCoro::Task<> forget(SqliteDatabase db, QString name);
    QCoro::Task<> trim(SqliteDatabase db, qint64 now);
    QCoro::Task<qint64> total(QString sql);

    QString m_folder;
    DiskCacheLimits m_limits;
    Clock &m_clock;
    std::optional<SqliteDatabase> m_index;
    SharedRequests<SqliteDatabase> m_opening;
};

} // namespace vemora::toolkit
