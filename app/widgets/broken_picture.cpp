/*
 * Paints a fixed-size square placeholder for a missing picture: two open outlines on a 64-unit
 * grid, whose jagged inner edges face each other like a frame torn across.
 */
#include "app/widgets/broken_picture.h"

#include <QPainter>

BrokenPicture::BrokenPicture(int side, QWidget *parent)
    : QWidget(parent) {
    setFixedSize(side, side);
}

void BrokenPicture::paintEvent(QPaintEvent *) {
    // Drawn on a 64-unit square and scaled to the side.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is scaled along with the grid, so with a side of 32 each unit is half a pixel and
    // the 4-unit pen draws 2 pixels wide.
    painter.scale(width() / 64.0, height() / 64.0);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(0.6);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(
        QPolygonF({{10, 30}, {10, 10}, {54, 10}, {54, 26}, {44, 34}, {34, 26}, {22, 36}, {10, 28}}));
    painter.drawPolyline(
        QPolygonF({{10, 42}, {22, 48}, {34, 40}, {44, 48}, {54, 40}, {54, 54}, {10, 54}, {10, 42}}));
}
