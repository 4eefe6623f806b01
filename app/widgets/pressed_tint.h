#pragma once

#include <QAbstractButton>
#include <QPainter>

// A tappable row's faint tint of `colour` while it is pressed or has the keyboard, inset by `dx` at the
// sides and 2 at the top and bottom.
inline void paintPressedTint(QAbstractButton *button, QColor colour, qreal dx, qreal radius) {
    if (!button->isDown() && !button->hasFocus())
        return;
    QPainter painter(button);
    painter.setRenderHint(QPainter::Antialiasing);
    colour.setAlphaF(button->isDown() ? 0.15 : 0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(dx, 2, -dx, -2), radius, radius);
}
