/*
 * Draws a bundled SVG icon flattened to one colour and hands it to sharedDrawnPixmap, keyed by the
 * icon's file and colour, with size and ratio passed alongside.
 */
#include "app/toolkit/svg_icon_renderer.h"

#include "app/toolkit/drawn_pixmap.h"
#include "app/widgets/assets.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vemora::toolkit {

QPixmap SvgIconRenderer::pixmap(const QString &iconName, QSize size, const QColor &colour,
                                qreal devicePixelRatio) {
    const QString file = Assets::iconFile(iconName);
    // HexArgb keeps the alpha in the key, so one colour at two opacities gets two entries.
    const QString key = QStringLiteral("svg-icon:%1:%2").arg(file, colour.name(QColor::HexArgb));
    return sharedDrawnPixmap(key, size, devicePixelRatio, [&](QPainter &painter) {
        const QRectF box(QPointF(0, 0), QSizeF(size));
        QSvgRenderer(file).render(&painter, box);
        // SourceIn keeps only the alpha the SVG drew, so the fill takes its shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(box, colour);
    });
}

} // namespace vemora::toolkit
