/*
 * Paints the sign-up form's drop-down arrow: a filled triangle, 10 wide and 5 tall, centred at x
 * 12 on a transparent 24 x 24 logical canvas.
 */
#include "app/screens/sign_up_drop_down_arrow.h"

#include <QPainter>

QPixmap signUpDropDownArrow(const QColor &colour, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(24, 24) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({{7, 10}, {17, 10}, {12, 15}}));
    return pixmap;
}
