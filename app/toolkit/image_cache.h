#pragma once

#include "app/toolkit/core/clock.h"
#include "app/toolkit/core/shared_requests.h"
#include "app/toolkit/disk_image_cache.h"
#include "app/toolkit/image_decoder.h"
#include "app/toolkit/image_loader.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vemora::toolkit {

// An address that pictures of this deployment do not come from: the cache never follows it.
class RefusedImageAddress : public std::invalid_argument {
public:
    explicit RefusedImageAddress(const QString &url);
};

// An address whose picture could not be had a moment ago: it is not asked for again until the wait is
// over.
class RecentlyFailedImage : public std::runtime_error {
public:
    explicit RecentlyFailedImage(const QString &url);
};

struct ImageCacheLimits {
    qint64 memoryBytes = 48 * 1024 * 1024;
    std::chrono::seconds failureWait = std::chrono::minutes(2);
};

// The one place the pictures of the program come from: decoded pictures in memory up to a byte cap,
// their bytes on disk within the disk cache's limits, one fetch per address however many views ask.
// Pictures come only from this deployment's object store and its kept picture address: any other
// address, which any member may have written into a document, is refused without a request.
class ImageCache {
public:
    ImageCache(std::unique_ptr<ImageLoader> loader, std::unique_ptr<DiskImageCache> disk,
               QString keptPictureUrl = {}, ImageCacheLimits limits = {}, Clock &clock = Clock::system());

    // Network loading, the disk cache in the device folder's cache folder, the deployment's kept
    // picture address.
    static ImageCache &instance();
    bool isLoadable(const QString &url) const;

    // A picture already decoded for this box, without waiting; nullptr when there is none.
    const QImage *find(const QString &url, QSize box, ImageFit fit) const;
    // The picture at `url` decoded for `box`. Throws RefusedImageAddress, RecentlyFailedImage, or the
    // loader's or the decoder's failure. Stored bytes that no longer decode are dropped and fetched
    // again.
    QCoro::Task<QImage> image(QString url, QSize box, ImageFit fit);

    qint64 memoryBytes() const { return m_memory.totalCost(); }
    DiskImageCache &disk() { return *m_disk; }

private:
    struct Fetched {
        QByteArray bytes;
        bool fromDisk = false;
    };

    static QString memoryKey(const QString &url, QSize box, ImageFit fit);
    QCoro::Task<Fetched> bytes(QString url);
    QCoro::Task<Fetched> fetch(QString url);
    QCoro::Task<QImage> decodeAndKeep(QString url, QSize box, ImageFit fit);
    bool failedLately(const QString &url);
    void rememberFailure(const QString &url);

    std::unique_ptr<ImageLoader> m_loader;
    std::unique_ptr<DiskImageCache> m_disk;
    QString m_keptPictureUrl;
    ImageCacheLimits m_limits;
    Clock &m_clock;
    QCache<QString, QImage> m_memory;
    QHash<QString, QDateTime> m_failedUntil;
    SharedRequests<Fetched> m_fetches;
    SharedRequests<QImage> m_decodes;
};

} // namespace vemora::toolkit
