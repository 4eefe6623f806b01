#pragma once

#include "app/toolkit/disk_image_cache.h"
#include "app/toolkit/image_decoder.h"
#include "app/toolkit/image_loader.h"
#include "app/toolkit/core/shared_requests.h"

#include <QCache>
#include <QCoroTask>
#include <QImage>

#include <memory>
#include <stdexcept>

namespace vemora::toolkit {

// An address that is neither the object store's nor http(s): the cache never follows it.
class RefusedImageAddress : public std::invalid_argument {
public:
    explicit RefusedImageAddress(const QString &url);
};

// The one place the pictures of the program come from: decoded pictures in memory up to a byte cap,
// their bytes on disk within the disk cache's limits, one fetch per address however many views ask.
class ImageCache {
public:
    static constexpr qint64 kDefaultMemoryBytes = 48 * 1024 * 1024;

    ImageCache(std::unique_ptr<ImageLoader> loader, std::unique_ptr<DiskImageCache> disk,
               qint64 memoryBytes = kDefaultMemoryBytes);

    // Network loading, the disk cache in the device folder's cache folder.
    static ImageCache &instance();
    static bool isLoadable(const QString &url);

    // A picture already decoded for this box, without waiting; nullptr when there is none.
    const QImage *find(const QString &url, QSize box, ImageFit fit) const;
    // The picture at `url` decoded for `box`. Throws RefusedImageAddress, or the loader's or the
    // decoder's failure.
    QCoro::Task<QImage> image(QString url, QSize box, ImageFit fit);

    qint64 memoryBytes() const { return m_memory.totalCost(); }
    DiskImageCache &disk() { return *m_disk; }

private:
    static QString memoryKey(const QString &url, QSize box, ImageFit fit);
    QCoro::Task<QByteArray> bytes(QString url);
    QCoro::Task<QByteArray> fetch(QString url);
    QCoro::Task<QImage> decodeAndKeep(QString url, QSize box, ImageFit fit);

    std::unique_ptr<ImageLoader> m_loader;
    std::unique_ptr<DiskImageCache> m_disk;
    QCache<QString, QImage> m_memory;
    SharedRequests<QByteArray> m_fetches;
    SharedRequests<QImage> m_decodes;
};

} // namespace vemora::toolkit
