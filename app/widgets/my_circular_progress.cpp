/*
 * Turns an arc with a QVariantAnimation that loops forever from 0 to 360 degrees every 1200 ms.
 * Each value is stored and the widget repainted; the animation runs only while the widget is
 * shown.
 */
#include "app/widgets/my_circular_progress.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kDiameter = 36;
constexpr qreal kStroke = 4;
} // namespace

MyCircularProgress::MyCircularProgress(QWidget *parent)
    : QWidget(parent) {
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(1200);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void MyCircularProgress::showEvent(QShowEvent *) {
    m_turn.start();
}

void MyCircularProgress::hideEvent(QHideEvent *) {
    m_turn.stop();
}

void MyCircularProgress::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), kStroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the stroke is taken off each side, so the 4-pixel stroke stays inside the 36-pixel
    // circle.
    const qreal inset = kStroke / 2;
    QRectF circle(0, 0, kDiameter - 2 * inset, kDiameter - 2 * inset);
    circle.moveCenter(QRectF(rect()).center());
    // The arc grows and shrinks as it turns, so that the indicator reads as working.
    const qreal span = 60 + 200 * std::abs(std::sin(m_angle * M_PI / 360));
    painter.drawArc(circle, int(-m_angle * 16), int(span * 16));
}
