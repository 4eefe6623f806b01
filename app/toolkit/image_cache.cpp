#include "app/toolkit/image_cache.h"

#include "app/platform/cloud_storage.h"
#include "app/platform/deployment_settings.h"
#include "common/data_folders.h"

namespace vemora::toolkit {

namespace {

// The picture, or nothing when the bytes are not one.
QCoro::Task<std::optional<QImage>> decodedOrNothing(QByteArray bytes, QSize box, ImageFit fit) {
    try {
        auto decoding = decodeImage(std::move(bytes), box, fit);
        co_return co_await std::move(decoding);
    } catch (const std::runtime_error &) {
        co_return std::nullopt;
    }
}

} // namespace

RefusedImageAddress::RefusedImageAddress(const QString &url)
    : std::invalid_argument("Refused picture address: " + url.left(200).toStdString()) {}

RecentlyFailedImage::RecentlyFailedImage(const QString &url)
    : std::runtime_error("The picture failed a moment ago: " + url.left(200).toStdString()) {}

ImageCache::ImageCache(std::unique_ptr<ImageLoader> loader, std::unique_ptr<DiskImageCache> disk,
                       QString keptPictureUrl, ImageCacheLimits limits, Clock &clock)
    : m_loader(std::move(loader))
    , m_disk(std::move(disk))
    , m_keptPictureUrl(std::move(keptPictureUrl))
    , m_limits(limits)
    , m_clock(clock)
    , m_memory(limits.memoryBytes) {}

ImageCache &ImageCache::instance() {
    static ImageCache cache(std::make_unique<NetworkImageLoader>(),
                            std::make_unique<DiskImageCache>(vemora::deviceFolder() + "/cache"),
                            DeploymentSettings::current().keptPictureUrl());
    return cache;
}

bool ImageCache::isLoadable(const QString &url) const {
    return CloudStorage::isDownloadUrl(url) || (!m_keptPictureUrl.isEmpty() && url == m_keptPictureUrl);
}

QString ImageCache::memoryKey(const QString &url, QSize box, ImageFit fit) {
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
    if (const QImage *kept = find(url, box, fit))
        co_return *kept;
    if (failedLately(url))
        throw RecentlyFailedImage(url);
    // Tasks are made before they are awaited: no temporary may live across a suspension.
    auto decoding = m_decodes.run(memoryKey(url, box, fit),
                                  [this, url, box, fit] { return decodeAndKeep(url, box, fit); });
    co_return co_await std::move(decoding);
}

QCoro::Task<QImage> ImageCache::decodeAndKeep(QString url, QSize box, ImageFit fit) {
    auto fetching = bytes(url);
    Fetched fetched = co_await std::move(fetching);
    auto decoding = decodedOrNothing(fetched.bytes, box, fit);
    std::optional<QImage> image = co_await std::move(decoding);
    if (!image && fetched.fromDisk) {
        // Damaged on disk since it was stored: fetched again from where it came.
        auto forgetting = m_disk->remove(url);
        co_await std::move(forgetting);
        auto refetching = bytes(url);
        fetched = co_await std::move(refetching);
        auto redecoding = decodedOrNothing(fetched.bytes, box, fit);
        image = co_await std::move(redecoding);
    }
    if (!image) {
        rememberFailure(url);
        auto forgetting = m_disk->remove(url);
        co_await std::move(forgetting);
        throw std::runtime_error("The picture could not be decoded");
    }
    m_memory.insert(memoryKey(url, box, fit), new QImage(*image), image->sizeInBytes());
    co_return *image;
}

QCoro::Task<ImageCache::Fetched> ImageCache::bytes(QString url) {
    return m_fetches.run(url, [this, url] { return fetch(url); });
}

QCoro::Task<ImageCache::Fetched> ImageCache::fetch(QString url) {
    auto reading = m_disk->read(url);
    const std::optional<QByteArray> stored = co_await std::move(reading);
    if (stored)
        co_return Fetched{*stored, true};
    QByteArray fetched;
    try {
        auto loading = m_loader->load(url);
        fetched = co_await std::move(loading);
    } catch (...) {
        rememberFailure(url);
        throw;
    }
    auto writing = m_disk->write(url, fetched);
    co_await std::move(writing);
    co_return Fetched{fetched, false};
}

bool ImageCache::failedLately(const QString &url) {
    const auto failed = m_failedUntil.constFind(url);
    if (failed == m_failedUntil.cend())
        return false;
    if (m_clock.now() < *failed)
        return true;
    m_failedUntil.erase(failed);
    return false;
}

void ImageCache::rememberFailure(const QString &url) {
    m_failedUntil.insert(url, m_clock.now().addSecs(m_limits.failureWait.count()));
}

} // namespace vemora::toolkit
