/*
 * Draws a few one-colour pictures on a square widget. Each shape is laid out on a 24 by 24 grid
 * and scaled by a unit of the widget's width over 24, so the same coordinates serve any side. The
 * constructor fixes the widget square, which lets the paint code take the unit from the width
 * alone, and lets mouse events pass through to whatever holds the glyph. Painting picks one helper
 * by shape: the filled shapes use a brush with no pen, and the line drawings use a round-capped
 * pen two units wide with no brush.
 */
#include "app/screens/profile/profile_glyph.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// On a square of 24 units.
QPainterPath heart(qreal unit) {
    // Four cubic curves run from the bottom tip (12, 20.5) up the left lobe to the notch at (12,
    // 6.6), then down the right lobe back to the tip, so the shape is mirror-symmetric about x =
    // 12.
    QPainterPath path;
    path.moveTo(12 * unit, 20.5 * unit);
    path.cubicTo(12 * unit, 20.5 * unit, 3 * unit, 15 * unit, 3 * unit, 8.8 * unit);
    path.cubicTo(3 * unit, 4.5 * unit, 9 * unit, 3 * unit, 12 * unit, 6.6 * unit);
    path.cubicTo(15 * unit, 3 * unit, 21 * unit, 4.5 * unit, 21 * unit, 8.8 * unit);
    path.cubicTo(21 * unit, 15 * unit, 12 * unit, 20.5 * unit, 12 * unit, 20.5 * unit);
    path.closeSubpath();
    return path;
}

void drawThumbDown(QPainter &painter, const QColor &colour, qreal unit) {
    // With no pen, both parts are only filled and keep their exact outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The cuff, then the hand with its thumb pointing down.
    painter.drawRoundedRect(QRectF(2 * unit, 3 * unit, 4 * unit, 11 * unit), unit, unit);
    QPainterPath hand;
    hand.moveTo(7.5 * unit, 3 * unit);
    hand.lineTo(17 * unit, 3 * unit);
    hand.quadTo(18.8 * unit, 3 * unit, 19.4 * unit, 4.8 * unit);
    hand.lineTo(21.8 * unit, 11.5 * unit);
    hand.quadTo(22.3 * unit, 14 * unit, 19.8 * unit, 14 * unit);
    hand.lineTo(14.2 * unit, 14 * unit);
    hand.lineTo(15 * unit, 18.2 * unit);
    hand.quadTo(15.3 * unit, 21 * unit, 12.8 * unit, 21.2 * unit);
    hand.lineTo(7.5 * unit, 14 * unit);
    hand.closeSubpath();
    painter.drawPath(hand);
}

void drawGender(QPainter &painter, const QColor &colour, qreal unit) {
    painter.setPen(QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A ring with the arrow of one sign and the cross of the other.
    painter.drawEllipse(QPointF(10 * unit, 12 * unit), 5 * unit, 5 * unit);
    // The arrow starts about one radius, 5 units, from the ring's centre (10, 12), so it leaves
    // from the ring's edge toward the top right.
    painter.drawLine(QPointF(13.6 * unit, 8.4 * unit), QPointF(20 * unit, 2 * unit));
    painter.drawPolyline(QPolygonF({{15 * unit, 2 * unit}, {20 * unit, 2 * unit}, {20 * unit, 7 * unit}}));
    // The stem starts at the ring's bottom, 12 + 5 = 17, and the bar crosses it at y = 20.
    painter.drawLine(QPointF(10 * unit, 17 * unit), QPointF(10 * unit, 22.5 * unit));
    painter.drawLine(QPointF(7 * unit, 20 * unit), QPointF(13 * unit, 20 * unit));
}

void drawBrokenPicture(QPainter &painter, const QColor &colour, qreal unit) {
    painter.setPen(QPen(colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A frame torn along a zigzag, with a hill in the lower half.
    painter.drawPolyline(QPolygonF(
        {{3 * unit, 12 * unit}, {3 * unit, 3 * unit}, {21 * unit, 3 * unit}, {21 * unit, 10 * unit}}));
    // The tear runs from the left end of the upper part to the right side. Below it the frame is
    // left open, between y 12 and 16 on the left and y 13 and 17 on the right, to show the break.
    painter.drawPolyline(QPolygonF({{3 * unit, 12 * unit},
                                    {7 * unit, 9 * unit},
                                    {11 * unit, 12 * unit},
                                    {15 * unit, 9 * unit},
                                    {21 * unit, 13 * unit}}));
    painter.drawPolyline(QPolygonF(
        {{3 * unit, 16 * unit}, {3 * unit, 21 * unit}, {21 * unit, 21 * unit}, {21 * unit, 17 * unit}}));
    painter.drawPolyline(
        QPolygonF({{6 * unit, 19 * unit}, {10 * unit, 15.5 * unit}, {14 * unit, 19 * unit}}));
}

} // namespace

ProfileGlyph::ProfileGlyph(Shape shape, const QColor &colour, int side, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_colour(colour) {
    // A square side is what lets paintEvent derive the unit from width() alone.
    setFixedSize(side, side);
    // Clicks go to the widget underneath, so a glyph laid in a button does not swallow its
    // presses.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProfileGlyph::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: a side of 48 gives a unit of 2, so the heart's tip lands at (24, 41).
    const qreal unit = width() / 24.0;
    switch (m_shape) {
    case Shape::filledHeart:
        // Filled with no outline.
        painter.fillPath(heart(unit), m_colour);
        break;
    case Shape::outlinedHeart:
        // Only a pen is set, and a fresh QPainter has no brush, so the heart is drawn as an
        // outline two units wide.
        painter.setPen(QPen(m_colour, 2 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(heart(unit));
        break;
    case Shape::thumbDown:
        drawThumbDown(painter, m_colour, unit);
        break;
    case Shape::gender:
        drawGender(painter, m_colour, unit);
        break;
    case Shape::brokenPicture:
        drawBrokenPicture(painter, m_colour, unit);
        break;
    }
}
