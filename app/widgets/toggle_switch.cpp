/*
 * Paints a checkable button as a rounded track and a round thumb, using the palette's Highlight
 * and WindowText colours. The thumb sits at the right end when checked, gains a faint halo while
 * focused and turns a fixed grey when disabled. Its size is fixed to the 46×28 sizeHint, and Enter
 * or Return click it as Space does.
 */
#include "app/widgets/toggle_switch.h"

#include <QKeyEvent>
#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor primary = palette().color(QPalette::Highlight);
    const QColor text = palette().color(QPalette::WindowText);
    // At 46×28 the track is 40×16, inset 3 px at the sides and 6 px at top and bottom.
    const QRectF track = QRectF(rect()).adjusted(3, 6, -3, -6);
    QColor trackColour = isChecked() ? primary : text;
    trackColour.setAlphaF(isChecked() ? 0.5 : 0.25);
    if (!isEnabled())
        trackColour.setAlphaF(0.12);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);

    // At a height of 28 the radius is 11, so the thumb's centre x is 14 when unchecked and 32 when
    // checked.
    const qreal radius = height() / 2.0 - 3;
    const QPointF centre(isChecked() ? width() - radius - 3 : radius + 3, height() / 2.0);
    if (hasFocus()) {
        QColor halo = primary;
        halo.setAlphaF(0.2);
        painter.setBrush(halo);
        painter.drawEllipse(centre, radius + 3, radius + 3);
    }
    QColor thumb = isChecked() ? primary : QColor(0xFFFAFAFA);
    if (!isEnabled())
        thumb = QColor(0xFFBDBDBD);
    painter.setBrush(thumb);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawEllipse(centre, radius, radius);
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
