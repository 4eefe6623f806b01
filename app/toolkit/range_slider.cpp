/*
 * Maps values to pixel positions along a track inset by the handle radius, and back again. A press
 * picks the nearer handle, moves drag it, and the release emits rangeChangeEnded. Every change
 * goes through setRange, which clamps and emits rangeChanged only when a value differs. The arrow
 * keys step the last-used handle by one.
 */
#include "app/toolkit/range_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vemora::toolkit {

namespace {

constexpr int kHandleRadius = 10;
constexpr int kTrackHeight = 4;

} // namespace

RangeSlider::RangeSlider(int minimum, int maximum, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(std::max(minimum, maximum))
    , m_lower(minimum)
    , m_upper(m_maximum)
    , m_colour(palette().color(QPalette::Highlight)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RangeSlider::sizeHint() const {
    return QSize(200, 2 * kHandleRadius + 8);
}

// Lower is clamped first and upper then to [lower, maximum]: on 0..100, setRange(80, 20) gives
// 80..80.
void RangeSlider::setRange(int lower, int upper) {
    lower = std::clamp(lower, m_minimum, m_maximum);
    upper = std::clamp(upper, lower, m_maximum);
    if (lower == m_lower && upper == m_upper)
        return;
    m_lower = lower;
    m_upper = upper;
    update();
    emit rangeChanged(m_lower, m_upper);
}

void RangeSlider::setColour(QColor colour) {
    m_colour = colour;
    update();
}

QPoint RangeSlider::handleCentre(int value) const {
    // A span of at least 1 avoids division by zero when minimum equals maximum.
    const int span = std::max(1, m_maximum - m_minimum);
    const qreal usable = width() - 2 * kHandleRadius;
    // Width 220 leaves 200 usable pixels; on 0..100, value 25 sits at 10 + 50 = 60.
    return QPoint(kHandleRadius + int(std::lround(usable * (value - m_minimum) / span)), height() / 2);
}

int RangeSlider::valueAt(qreal x) const {
    const qreal usable = std::max(1, width() - 2 * kHandleRadius);
    // The inverse of handleCentre, rounded to whole steps: x 60 gives 25, and presses beyond
    // either end clamp to minimum or maximum.
    const qreal fraction = std::clamp((x - kHandleRadius) / usable, 0.0, 1.0);
    return m_minimum + int(std::lround(fraction * (m_maximum - m_minimum)));
}

void RangeSlider::moveHandle(Handle handle, int value) {
    m_lastUsed = handle;
    // A handle stops where the other one is; they never cross.
    if (handle == Handle::Lower)
        setRange(std::min(value, m_upper), m_upper);
    else
        setRange(m_lower, std::max(value, m_lower));
}

void RangeSlider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int y = height() / 2 - kTrackHeight / 2;
    QColor faint = m_colour;
    faint.setAlphaF(0.3);
    painter.setBrush(faint);
    painter.drawRoundedRect(QRect(kHandleRadius, y, width() - 2 * kHandleRadius, kTrackHeight), 2, 2);
    const QPoint low = handleCentre(m_lower);
    const QPoint high = handleCentre(m_upper);
    painter.setBrush(m_colour);
    painter.drawRect(QRect(low.x(), y, high.x() - low.x(), kTrackHeight));
    for (const QPoint &centre : {low, high})
        painter.drawEllipse(centre, kHandleRadius, kHandleRadius);
    // A focus ring marks the handle the arrow keys will move.
    if (hasFocus()) {
        faint.setAlphaF(0.25);
        painter.setBrush(faint);
        painter.drawEllipse(m_lastUsed == Handle::Lower ? low : high, kHandleRadius + 4, kHandleRadius + 4);
    }
}

void RangeSlider::mousePressEvent(QMouseEvent *event) {
    const qreal x = event->position().x();
    const qreal toLower = std::abs(x - handleCentre(m_lower).x());
    const qreal toUpper = std::abs(x - handleCentre(m_upper).x());
    // With both handles on one spot, the side of the press decides which one moves.
    if (toLower == toUpper)
        m_dragging = x < handleCentre(m_lower).x() ? Handle::Lower : Handle::Upper;
    else
        m_dragging = toLower < toUpper ? Handle::Lower : Handle::Upper;
    moveHandle(m_dragging, valueAt(x));
}

void RangeSlider::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging != Handle::None)
        moveHandle(m_dragging, valueAt(event->position().x()));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent *) {
    if (m_dragging == Handle::None)
        return;
    m_dragging = Handle::None;
    emit rangeChangeEnded(m_lower, m_upper);
}

void RangeSlider::keyPressEvent(QKeyEvent *event) {
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // setRange stops the step at the track's ends or at the other handle; rangeChangeEnded is
    // emitted even when nothing moved.
    moveHandle(m_lastUsed, (m_lastUsed == Handle::Lower ? m_lower : m_upper) + step);
    emit rangeChangeEnded(m_lower, m_upper);
}

} // namespace vemora::toolkit
