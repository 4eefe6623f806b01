/*
 * Renders small one-colour icons to pixmaps without any asset file. Each public function passes a
 * drawing lambda to drawn. drawn makes a transparent pixmap of side × ratio device pixels and tags
 * it with the ratio, so it shows at side logical pixels. It then scales the painter so the lambda
 * draws on a 24-unit grid. Stroked icons share line's 2-unit round-capped pen, which scales with
 * the grid.
 */
#include "app/widgets/drawn_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Draws on a 24-unit square scaled to `side`.
QPixmap drawn(int side, qreal ratio, const std::function<void(QPainter &)> &draw) {
    // Example: side 24 at ratio 2 gives a 48×48 backing pixmap that displays at 24×24 logical
    // pixels.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // The fill to transparent is needed because a new QPixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At side 48 each grid unit is 2 logical pixels, so a 2-unit pen draws 4 wide.
    painter.scale(side / 24.0, side / 24.0);
    draw(painter);
    return pixmap;
}

QPen line(const QColor &colour) {
    return QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QPixmap sendIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        QPainterPath plane;
        // The plane is a single filled outline: its nose is at (23, 12), and the inward point at
        // (17, 12) cuts the notch between the two wing halves.
        plane.moveTo(2.5, 21);
        plane.lineTo(23, 12);
        plane.lineTo(2.5, 3);
        plane.lineTo(2.5, 10);
        plane.lineTo(17, 12);
        plane.lineTo(2.5, 14);
        plane.closeSubpath();
        painter.fillPath(plane, colour);
    });
}

QPixmap highlightOffIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        // The cross runs from 8.5 to 15.5 on both axes, well inside the radius-9 circle.
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        painter.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
    });
}

QPixmap moreIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Three dots of radius 2, centred on x 12 and 7 units apart.
        for (const qreal y : {5.0, 12.0, 19.0})
            painter.drawEllipse(QPointF(12, y), 2, 2);
    });
}

QPixmap copyIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        painter.setPen(line(colour));
        // The front sheet is a rounded 12×14 rectangle; the polyline traces only the top and left
        // edges of the sheet behind it.
        painter.drawRoundedRect(QRectF(8, 7, 12, 14), 2, 2);
        painter.drawPolyline(QPolygonF({{16, 3}, {5, 3}, {4, 4}, {4, 17}}));
    });
}

QPixmap hiddenIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        painter.setPen(line(colour));
        QPainterPath eye;
        eye.moveTo(2, 12);
        // Two quadratic curves, one bulging up and one down, form the almond outline of the eye;
        // the slash runs from the upper left to the lower right across it.
        eye.quadTo(12, 2, 22, 12);
        eye.quadTo(12, 22, 2, 12);
        painter.drawPath(eye);
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        painter.drawLine(QPointF(4, 3), QPointF(20, 21));
    });
}

QPixmap chatBubbleIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        painter.setPen(line(colour));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3, 3, 18, 14), 3, 3);
        painter.drawPath(bubble);
        // The tail hangs from the bubble's bottom edge at y 17 and rejoins it 4 units to the
        // right.
        painter.drawPolyline(QPolygonF({{7, 17}, {7, 21}, {11, 17}}));
    });
}

QPixmap editIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter) {
        // Two closed subpaths are filled together: the pencil body with its tip at the lower left,
        // and a separate cap at the upper right whose corners are rounded by the cubic curves.
        QPainterPath pencil;
        pencil.moveTo(3, 17.25);
        pencil.lineTo(3, 21);
        pencil.lineTo(6.75, 21);
        pencil.lineTo(17.81, 9.94);
        pencil.lineTo(14.06, 6.19);
        pencil.closeSubpath();
        pencil.moveTo(15.5, 4.75);
        pencil.lineTo(19.25, 8.5);
        pencil.lineTo(20.71, 7.04);
        pencil.cubicTo(21.1, 6.65, 21.1, 6.02, 20.71, 5.63);
        pencil.lineTo(18.37, 3.29);
        pencil.cubicTo(17.98, 2.9, 17.35, 2.9, 16.96, 3.29);
        pencil.closeSubpath();
        painter.fillPath(pencil, colour);
    });
}
