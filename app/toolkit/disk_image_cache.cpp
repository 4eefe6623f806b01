#include "app/toolkit/disk_image_cache.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vemora::toolkit {

namespace {

// Times are milliseconds since the epoch, by the cache's clock.
const QString kCreateIndex = QStringLiteral("CREATE TABLE IF NOT EXISTS pictures ("
                                            "name TEXT PRIMARY KEY, bytes INTEGER NOT NULL, "
                                            "stored INTEGER NOT NULL, used INTEGER NOT NULL)");
const QString kFind = QStringLiteral("SELECT bytes, stored FROM pictures WHERE name = ?");
const QString kTouch = QStringLiteral("UPDATE pictures SET used = ? WHERE name = ?");
const QString kRecord = QStringLiteral("INSERT INTO pictures (name, bytes, stored, used) VALUES (?, ?, ?, ?) "
                                       "ON CONFLICT (name) DO UPDATE SET bytes = excluded.bytes, "
                                       "stored = excluded.stored, used = excluded.used");
const QString kForget = QStringLiteral("DELETE FROM pictures WHERE name = ?");
// The stale entries, then those past the size limit counting from the most recently used.
const QString kPastLimits = QStringLiteral(
    "SELECT name FROM pictures WHERE stored < ? "
    "UNION ALL SELECT name FROM (SELECT name, SUM(bytes) OVER (ORDER BY used DESC, name) AS kept "
    "FROM pictures WHERE stored >= ?) WHERE kept > ?");
const QString kStoredBytes = QStringLiteral("SELECT COALESCE(SUM(bytes), 0) AS total FROM pictures");
const QString kEntryCount = QStringLiteral("SELECT COUNT(*) AS total FROM pictures");

QString nameFor(const QString &url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QCoro::Task<SqliteDatabase> openIndex(QString path) {
    auto opening = SqliteDatabase::open(path);
    const SqliteDatabase db = co_await std::move(opening);
    auto creating = db.execute(kCreateIndex);
    co_await std::move(creating);
    co_return SqliteDatabase(db);
}

} // namespace

DiskImageCache::DiskImageCache(QString folder, DiskCacheLimits limits, Clock &clock)
    : m_folder(std::move(folder))
    , m_limits(limits)
    , m_clock(clock) {
    QDir().mkpath(m_folder + "/images");
}

QString DiskImageCache::pathOf(const QString &name) const {
    return m_folder + "/images/" + name + ".img";
}

// The file's bytes when they are all there: a file that is missing or of another size than the index
// says is not the picture that was stored.
std::optional<QByteArray> DiskImageCache::contents(const QString &name, qint64 size) const {
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

QCoro::Task<SqliteDatabase> DiskImageCache::index() {
    if (!m_index) {
        // Everyone asking before the index is open waits for the same opening.
        auto opening = m_opening.run({}, [path = m_folder + "/images.sqlite"] { return openIndex(path); });
        const SqliteDatabase opened = co_await std::move(opening);
        m_index.emplace(opened);
    }
    co_return SqliteDatabase(*m_index);
}

QCoro::Task<std::optional<QByteArray>> DiskImageCache::read(QString url) {
    auto opening = index();
    const SqliteDatabase db = co_await std::move(opening);
    const QString name = nameFor(url);
    auto finding = db.query(kFind, {name});
    const QList<QVariantMap> rows = co_await std::move(finding);
    // A file the index does not list is a store that never finished: it is not served.
    if (rows.isEmpty())
        co_return std::nullopt;
    const QVariantMap &entry = rows.first();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    const qint64 maxAge = std::chrono::milliseconds(m_limits.maxAge).count();
    std::optional<QByteArray> bytes;
    if (now - entry.value(QStringLiteral("stored")).toLongLong() <= maxAge)
        bytes = contents(name, entry.value(QStringLiteral("bytes")).toLongLong());
    if (!bytes) {
        auto forgetting = forget(db, name);
        co_await std::move(forgetting);
        co_return std::nullopt;
    }
    auto touching = db.execute(kTouch, {now, name});
    co_await std::move(touching);
    co_return bytes;
}

QCoro::Task<> DiskImageCache::write(QString url, QByteArray bytes) {
    auto opening = index();
    const SqliteDatabase db = co_await std::move(opening);
    const QString name = nameFor(url);
    // Written whole or not at all, and listed only once written: a reader never sees half a picture.
    QSaveFile file(pathOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning() << "Image cache: could not store" << file.fileName() << file.errorString();
        co_return;
    }
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    auto recording = db.execute(kRecord, {name, qint64(bytes.size()), now, now});
    co_await std::move(recording);
    auto trimming = trim(db, now);
    co_await std::move(trimming);
}

QCoro::Task<> DiskImageCache::forget(SqliteDatabase db, QString name) {
    QFile::remove(pathOf(name));
    auto forgetting = db.execute(kForget, {name});
    co_await std::move(forgetting);
}

QCoro::Task<> DiskImageCache::trim(SqliteDatabase db, qint64 now) {
    const qint64 oldest = now - std::chrono::milliseconds(m_limits.maxAge).count();
    auto choosing = db.query(kPastLimits, {oldest, oldest, m_limits.maxBytes});
    const QList<QVariantMap> dropped = co_await std::move(choosing);
    if (dropped.isEmpty())
        co_return;
    // Files go before their rows: if this stops half way, a row without its file is dropped when read.
    QList<SqliteDatabase::Statement> forgetting;
    for (const QVariantMap &entry : dropped) {
        const QString name = entry.value(QStringLiteral("name")).toString();
        QFile::remove(pathOf(name));
        forgetting.append(SqliteDatabase::Statement{kForget, {name}});
    }
    auto applying = db.transaction(forgetting);
    co_await std::move(applying);
}

QCoro::Task<qint64> DiskImageCache::total(QString sql) {
    auto opening = index();
    const SqliteDatabase db = co_await std::move(opening);
    auto asking = db.query(sql);
    const QList<QVariantMap> rows = co_await std::move(asking);
    co_return rows.value(0).value(QStringLiteral("total")).toLongLong();
}

QCoro::Task<qint64> DiskImageCache::storedBytes() {
    return total(kStoredBytes);
}

QCoro::Task<qint64> DiskImageCache::entryCount() {
    return total(kEntryCount);
}

} // namespace vemora::toolkit
