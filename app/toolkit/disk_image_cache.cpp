#include "app/toolkit/disk_image_cache.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace vemora::toolkit {

namespace {

// A file's modification time is when it was stored, its access time when it was last served.
QFileInfoList entries(const QString &folder) {
    return QDir(folder).entryInfoList({"*.img"}, QDir::Files);
}

} // namespace

DiskImageCache::DiskImageCache(QString folder, DiskCacheLimits limits, Clock &clock)
    : m_folder(std::move(folder))
    , m_limits(limits)
    , m_clock(clock) {
    QDir().mkpath(m_folder);
}

QString DiskImageCache::pathFor(const QString &url) const {
    return m_folder + "/" + QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex() + ".img";
}

QCoro::Task<std::optional<QByteArray>> DiskImageCache::read(QString url) {
    const QString path = pathFor(url);
    QFile file(path);
    if (!file.exists())
        co_return std::nullopt;
    const QDateTime now = m_clock.now();
    if (QFileInfo(path).lastModified().secsTo(now) > m_limits.maxAge.count()) {
        file.remove();
        co_return std::nullopt;
    }
    if (!file.open(QIODevice::ReadWrite))
        co_return std::nullopt;
    QByteArray bytes = file.readAll();
    file.setFileTime(now, QFileDevice::FileAccessTime);
    co_return bytes;
}

QCoro::Task<> DiskImageCache::write(QString url, QByteArray bytes) {
    // Written whole or not at all: a reader never sees half a picture.
    QSaveFile file(pathFor(url));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning() << "Image cache: could not store" << file.fileName() << file.errorString();
        co_return;
    }
    QFile stored(file.fileName());
    if (stored.open(QIODevice::ReadWrite)) {
        const QDateTime now = m_clock.now();
        stored.setFileTime(now, QFileDevice::FileModificationTime);
        stored.setFileTime(now, QFileDevice::FileAccessTime);
    }
    trim();
}

void DiskImageCache::trim() {
    QFileInfoList files = entries(m_folder);
    const QDateTime now = m_clock.now();
    qint64 total = 0;
    for (const QFileInfo &info : std::as_const(files))
        total += info.size();
    std::sort(files.begin(), files.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.lastRead() < b.lastRead(); });
    for (const QFileInfo &info : std::as_const(files)) {
        const bool stale = info.lastModified().secsTo(now) > m_limits.maxAge.count();
        if (!stale && total <= m_limits.maxBytes)
            continue;
        if (QFile::remove(info.filePath()))
            total -= info.size();
    }
}

qint64 DiskImageCache::storedBytes() const {
    qint64 total = 0;
    for (const QFileInfo &info : entries(m_folder))
        total += info.size();
    return total;
}

int DiskImageCache::entryCount() const {
    return int(entries(m_folder).size());
}

} // namespace vemora::toolkit
