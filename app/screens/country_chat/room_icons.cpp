/*
 * Draws the room's single-colour icons as pixmaps made for the screen's pixel ratio. Each public
 * function hands a lambda to drawn, which prepares a transparent square and a painter. The lambda
 * lays out its shape on a 24-unit grid scaled by side / 24, so the same coordinates serve any
 * size. The outlined icons share the pen from line, two units wide with round ends and joins,
 * while the send icon is filled instead.
 */
#include "app/screens/country_chat/room_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// A transparent square of `side` on which `draw` paints with a unit of side / 24.
QPixmap drawn(int side, qreal ratio, const std::function<void(QPainter &painter, qreal unit)> &draw) {
    // The pixmap holds side × ratio device pixels, but the painter works in logical ones. Side 26
    // at ratio 2 gives 52 × 52 pixels, drawn with a unit of 26 / 24.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, side / 24.0);
    return pixmap;
}

QPen line(const QColor &colour, qreal unit) {
    return QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QPixmap sendIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter, qreal u) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // An arrowhead pointing right: the tip is at (22, 12) and the tail corners at (3, 3) and
        // (3, 21). A notch cuts back to (15, 12) between the two tail corners.
        painter.drawPolygon(QPolygonF({{3 * u, 3 * u},
                                       {22 * u, 12 * u},
                                       {3 * u, 21 * u},
                                       {5 * u, 13.5 * u},
                                       {15 * u, 12 * u},
                                       {5 * u, 10.5 * u}}));
    });
}

QPixmap copyIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter, qreal u) {
        painter.setPen(line(colour, u));
        painter.drawRoundedRect(QRectF(8 * u, 7 * u, 12 * u, 14 * u), 2 * u, 2 * u);
        // The sheet behind is only the top and left edges of an outline, with a cut corner at (4,
        // 4). It stops short of the front rectangle, which spans x 8 to 20 and y 7 to 21.
        painter.drawPolyline(QPolygonF({{16 * u, 3 * u}, {5 * u, 3 * u}, {4 * u, 4 * u}, {4 * u, 17 * u}}));
    });
}

QPixmap hiddenIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter, qreal u) {
        painter.setPen(line(colour, u));
        QPainterPath eye;
        eye.moveTo(2 * u, 12 * u);
        // Two quadratic curves, one bulging up and one down, join (2, 12) to (22, 12) in the
        // almond outline of an eye.
        eye.quadTo(12 * u, 2 * u, 22 * u, 12 * u);
        eye.quadTo(12 * u, 22 * u, 2 * u, 12 * u);
        painter.drawPath(eye);
        painter.drawEllipse(QPointF(12 * u, 12 * u), 3 * u, 3 * u);
        // The diagonal across the eye marks it as hidden.
        painter.drawLine(QPointF(4 * u, 3 * u), QPointF(20 * u, 21 * u));
    });
}

QPixmap chatBubbleIcon(int side, const QColor &colour, qreal ratio) {
    return drawn(side, ratio, [&](QPainter &painter, qreal u) {
        painter.setPen(line(colour, u));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3 * u, 3 * u, 18 * u, 14 * u), 3 * u, 3 * u);
        painter.drawPath(bubble);
        // The tail leaves the bubble's bottom edge at y 17, runs down to (7, 21) and back up to
        // (11, 17).
        painter.drawPolyline(QPolygonF({{7 * u, 17 * u}, {7 * u, 21 * u}, {11 * u, 17 * u}}));
    });
}
