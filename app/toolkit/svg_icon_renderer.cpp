#include "app/toolkit/svg_icon_renderer.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace vemora::toolkit {

QPixmap SvgIconRenderer::pixmap(const QString &path, QSize size, const QColor &colour,
                                qreal devicePixelRatio) {
    const QSize pixels = size * devicePixelRatio;
    const QString key = QStringLiteral("svg-icon:%1:%2x%3:%4")
                            .arg(path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.name(QColor::HexArgb));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();

    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace vemora::toolkit
