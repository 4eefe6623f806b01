/*
 * Decodes picture bytes away from the event-loop thread. The reader applies the picture's stored
 * orientation, reads at a reduced size when the box calls for shrinking, and converts the result
 * to a 32-bit format. decodeImage runs this on the global thread pool and resumes once the result
 * has been posted back to the application's thread.
 */
#include "app/toolkit/image_decoder.h"

#include "app/toolkit/core/wakeup.h"
#include <QBuffer>

#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>

#include <stdexcept>

namespace vemora::toolkit {

namespace {

QImage decode(const QByteArray &bytes, QSize box, ImageFit fit) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    // A 2000x1000 picture in a 200x200 box gives 0.1 wide and 0.2 tall: Cover takes 0.2 (400x200),
    // Contain 0.1 (200x100). A scale of 1 or more reads at full size.
    if (box.isValid() && !box.isEmpty() && original.isValid()) {
        const qreal wide = qreal(box.width()) / original.width();
        const qreal tall = qreal(box.height()) / original.height();
        const qreal scale = fit == ImageFit::Cover ? std::max(wide, tall) : std::min(wide, tall);
        // expandedTo keeps at least one pixel for a very thin picture.
        if (scale < 1)
            reader.setScaledSize((QSizeF(original) * scale).toSize().expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    // A null image is passed on as it is; decodeImage turns it into the error.
    if (image.isNull())
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

QCoro::Task<QImage> decodeImage(QByteArray bytes, QSize box, ImageFit fit) {
    // The result and its wake-up sit in this coroutine's frame, which stays until it has resumed; the
    // worker hands the result over on the event loop's thread.
    QImage image;
    Wakeup decoded;
    QThreadPool::globalInstance()->start([bytes, box, fit, &image, &decoded] {
        QImage result = decode(bytes, box, fit);
        // The queued call runs on the application object's thread, so only that thread writes
        // image and fires decoded.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&image, &decoded, result = std::move(result)]() mutable {
                image = std::move(result);
                decoded.fire();
            },
            Qt::QueuedConnection);
    });
    co_await decoded;
    if (image.isNull())
        throw std::runtime_error("The picture could not be decoded");
    co_return image;
}

} // namespace vemora::toolkit
