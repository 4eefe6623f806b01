/*
 * Paints a caller's drawing once onto a pixmap at the screen's pixel ratio, and can keep the
 * result in Qt's global pixmap cache.
 */
#include "app/toolkit/drawn_pixmap.h"

#include <QPainter>
#include <QPixmapCache>

namespace vemora::toolkit {

QPixmap drawnPixmap(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw) {
    // The buffer holds size times ratio physical pixels; setting the ratio lets the drawing use
    // device-independent coordinates.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    return pixmap;
}

QPixmap sharedDrawnPixmap(const QString &key, QSize size, qreal ratio,
                          const std::function<void(QPainter &)> &draw) {
    // Size and ratio go into the key, so one drawing at 40x40 with ratio 2 and with ratio 1 is
    // kept twice.
    const QString sized =
        QStringLiteral("%1@%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(sized, &pixmap))
        return pixmap;
    pixmap = drawnPixmap(size, ratio, draw);
    QPixmapCache::insert(sized, pixmap);
    return pixmap;
}

} // namespace vemora::toolkit
