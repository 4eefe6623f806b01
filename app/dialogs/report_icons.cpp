/*
 * Draws the flag and block icons with QPainter on a 24-unit grid scaled to the requested side, so
 * one drawing serves every size.
 */
#include "app/dialogs/report_icons.h"

#include <QPainter>

#include <functional>

namespace {

// A transparent square of `side` on which `draw` paints with a unit of side / 24.
QPixmap drawnIcon(int side, qreal ratio, const std::function<void(QPainter &painter, qreal unit)> &draw) {
    // The pixmap holds side × ratio device pixels, so 22 at ratio 2 gives 44 × 44, while painting
    // stays in logical units.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, side / 24.0);
    return pixmap;
}

} // namespace

QPixmap flagIcon(int side, const QColor &colour, qreal ratio, bool outlined) {
    return drawnIcon(side, ratio, [&](QPainter &painter, qreal unit) {
        painter.setPen(QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The pole runs from y 3 to y 21 at x 5. The flag's right edge notches in to x 16 at its
        // middle height of y 8.5, and `outlined` leaves the flag unfilled.
        painter.drawLine(QPointF(5 * unit, 3 * unit), QPointF(5 * unit, 21 * unit));
        painter.setBrush(outlined ? QBrush(Qt::NoBrush) : QBrush(colour));
        painter.drawPolygon(QPolygonF({{5 * unit, 4 * unit},
                                       {19 * unit, 4 * unit},
                                       {16 * unit, 8.5 * unit},
                                       {19 * unit, 13 * unit},
                                       {5 * unit, 13 * unit}}));
    });
}

QPixmap blockIcon(int side, const QColor &colour, qreal ratio) {
    return drawnIcon(side, ratio, [&](QPainter &painter, qreal unit) {
        painter.setPen(QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QPointF(12 * unit, 12 * unit), 9 * unit, 9 * unit);
        // Each end of the slash is 6.4 units from the centre on both axes, which is about 9.05
        // units along the diagonal, so the slash meets the circle of radius 9.
        painter.drawLine(QPointF(5.6 * unit, 5.6 * unit), QPointF(18.4 * unit, 18.4 * unit));
    });
}
