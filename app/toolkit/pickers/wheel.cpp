/*
 * Draws a list of strings as a drum, with the chosen row in a marked band at the middle and its
 * neighbours fading above and below. Every input ends in turnBy, which clamps the new index,
 * repaints and emits turned only when the index changes; setRows moves the index silently. A drag
 * shifts the drawing by m_dragOffset until release, when the offset is rounded to whole rows.
 */
#include "app/toolkit/pickers/wheel.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vemora::toolkit {

namespace {

// A press that moves less than this is a tap on a row, not a drag.
constexpr int kDragThreshold = 6;

} // namespace

Wheel::Wheel(QWidget *parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kHeight);
    QFont rowFont = font();
    rowFont.setPixelSize(kTextSize);
    setFont(rowFont);
}

void Wheel::setRows(const QStringList &rows, int current) {
    m_rows = rows;
    // An empty list clamps to index 0, which currentText turns into an empty string.
    m_current = std::clamp(current, 0, std::max(0, int(rows.size()) - 1));
    update();
}

void Wheel::setTextColour(const QColor &colour) {
    m_text = colour;
    update();
}

QRect Wheel::rowRect(int steps) const {
    return {0, middleTop() + steps * kRowHeight, width(), kRowHeight};
}

void Wheel::turnBy(int steps) {
    const int target = std::clamp(m_current + steps, 0, std::max(0, int(m_rows.size()) - 1));
    if (target == m_current)
        return;
    m_current = target;
    update();
    emit turned(m_current);
}

void Wheel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor divider = m_text;
    divider.setAlphaF(0.15);
    painter.setPen(divider);
    painter.drawLine(0, middleTop(), width(), middleTop());
    painter.drawLine(0, middleTop() + kRowHeight, width(), middleTop() + kRowHeight);

    // Covers half the height each way, plus two spare rows for a drag: 210/36/2 + 2 = 4 rows on
    // each side.
    const int reach = height() / kRowHeight / 2 + 2;
    for (int steps = -reach; steps <= reach; ++steps) {
        const int index = m_current + steps;
        if (index < 0 || index >= m_rows.size())
            continue;
        const QRect row = rowRect(steps).translated(0, m_dragOffset);
        // Rows fade with their distance from the middle, as on a turning drum, and are gone at the edges.
        const qreal distance =
            std::abs(row.center().y() - rect().center().y()) / qreal(height() / 2 + kRowHeight / 2);
        QColor colour = m_text;
        // Alpha falls with the square of the distance. At 210 px high, two rows from the middle is
        // 72 px of 123, giving about 0.55.
        colour.setAlphaF(std::clamp(1.0 - 1.3 * distance * distance, 0.0, 1.0));
        painter.setPen(colour);
        painter.drawText(row, Qt::AlignCenter, m_rows.at(index));
    }
}

void Wheel::mousePressEvent(QMouseEvent *event) {
    m_pressY = event->position().toPoint().y();
    m_dragOffset = 0;
    m_dragging = false;
}

void Wheel::mouseMoveEvent(QMouseEvent *event) {
    const int moved = event->position().toPoint().y() - m_pressY;
    // Once past the threshold, the press stays a drag even if the pointer returns near where it
    // started.
    m_dragging = m_dragging || std::abs(moved) > kDragThreshold;
    if (m_dragging) {
        m_dragOffset = moved;
        update();
    }
}

void Wheel::mouseReleaseEvent(QMouseEvent *event) {
    const int y = event->position().toPoint().y();
    // A 50 px drag down gives -1.39, so the wheel moves one row back. A tap at y 150 in a 210 px
    // wheel, whose middle row starts at 87, gives floor(1.75) = 1, the row below.
    const int steps = m_dragging ? int(std::lround(-double(m_dragOffset) / kRowHeight))
                                 : int(std::floor(double(y - middleTop()) / kRowHeight));
    m_dragOffset = 0;
    m_dragging = false;
    update();
    turnBy(steps);
}

void Wheel::wheelEvent(QWheelEvent *event) {
    // Notches add up, so that a touchpad's small deltas turn the wheel too.
    m_wheelAngle += event->angleDelta().y();
    const int steps = m_wheelAngle / 120;
    // The remainder keeps its sign, so -130 turns one step and leaves -10 for the next event. A
    // positive angle turns towards earlier rows.
    m_wheelAngle %= 120;
    turnBy(-steps);
    event->accept();
}

void Wheel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up)
        turnBy(-1);
    else if (event->key() == Qt::Key_Down)
        turnBy(1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace vemora::toolkit
