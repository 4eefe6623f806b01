/*
 * Hands out decoded pictures from a memory cache keyed by address, box and fit. On a miss, the
 * bytes come from the disk cache or else the loader, are decoded and kept in memory. Decodes are
 * requested through m_decodes under the memory key, and fetches through m_fetches under the
 * address alone. Bytes from the loader are written to disk before they are returned.
 */
#include "app/toolkit/image_cache.h"

#include "app/platform/cloud_storage.h"
#include "common/data_folders.h"

#include <QUrl>

#include <optional>

namespace vemora::toolkit {

// The address is cut to 200 characters in the message.
RefusedImageAddress::RefusedImageAddress(const QString &url)
    : std::invalid_argument("Refused picture address: " + url.left(200).toStdString()) {}

ImageCache::ImageCache(std::unique_ptr<ImageLoader> loader, std::unique_ptr<DiskImageCache> disk,
                       qint64 memoryBytes)
    : m_loader(std::move(loader))
    , m_disk(std::move(disk))
    , m_memory(memoryBytes) {}

ImageCache &ImageCache::instance() {
    // Built on first call and kept for the rest of the program.
    static ImageCache cache(std::make_unique<NetworkImageLoader>(),
                            std::make_unique<DiskImageCache>(vemora::deviceFolder() + "/cache"));
    return cache;
}

bool ImageCache::isLoadable(const QString &url) {
    // Object-store download addresses pass as they are; any other must parse strictly with a host
    // and an http or https scheme, so a relative path or a file address is refused.
    if (CloudStorage::isDownloadUrl(url))
        return true;
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http"));
}

QString ImageCache::memoryKey(const QString &url, QSize box, ImageFit fit) {
    // The same address at 100x100 gives url|100x100|c for Cover and url|100x100|f for Contain, so
    // each box and fit is kept apart.
    return QStringLiteral("%1|%2x%3|%4")
        .arg(url)
        .arg(box.width())
        .arg(box.height())
        .arg(fit == ImageFit::Cover ? 'c' : 'f');
}

const QImage *ImageCache::find(const QString &url, QSize box, ImageFit fit) const {
    return m_memory.object(memoryKey(url, box, fit));
}

QCoro::Task<QImage> ImageCache::image(QString url, QSize box, ImageFit fit) {
    if (!isLoadable(url))
        throw RefusedImageAddress(url);
    // A kept picture is returned at once, without a decode request.
    if (const QImage *kept = find(url, box, fit))
        co_return *kept;
    // Tasks are made before they are awaited: no temporary may live across a suspension.
    auto decoding = m_decodes.run(memoryKey(url, box, fit),
                                  [this, url, box, fit] { return decodeAndKeep(url, box, fit); });
    co_return co_await std::move(decoding);
}

// The memory cache gets its own copy, with the byte size as its cost, so the memory cap counts
// bytes.
QCoro::Task<QImage> ImageCache::decodeAndKeep(QString url, QSize box, ImageFit fit) {
    auto fetching = bytes(url);
    QByteArray data = co_await std::move(fetching);
    auto decoding = decodeImage(std::move(data), box, fit);
    QImage image = co_await std::move(decoding);
    m_memory.insert(memoryKey(url, box, fit), new QImage(image), image.sizeInBytes());
    co_return image;
}

// Keyed by the address only, so decodes of one address for different boxes ask under the same key.
QCoro::Task<QByteArray> ImageCache::bytes(QString url) {
    return m_fetches.run(url, [this, url] { return fetch(url); });
}

// If the loader throws, nothing is written to disk and the failure reaches the caller.
QCoro::Task<QByteArray> ImageCache::fetch(QString url) {
    auto reading = m_disk->read(url);
    const std::optional<QByteArray> stored = co_await std::move(reading);
    if (stored)
        co_return *stored;
    auto loading = m_loader->load(url);
    QByteArray fetched = co_await std::move(loading);
    auto writing = m_disk->write(url, fetched);
    co_await std::move(writing);
    co_return fetched;
}

} // namespace vemora::toolkit
