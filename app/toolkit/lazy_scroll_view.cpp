#include "app/toolkit/lazy_scroll_view.h"

#include <QScrollBar>

#include <algorithm>

namespace vemora::toolkit {

LazyScrollView::LazyScrollView(QWidget *parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyScrollView::onScrolled);
}

void LazyScrollView::setCellBuilder(CellBuilder builder) {
    m_builder = std::move(builder);
    reload();
}

void LazyScrollView::setCount(int count) {
    replaceFrom(count, count);
}

void LazyScrollView::replaceFrom(int index, int count) {
    m_count = count;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() >= std::min(index, count)) {
            dropCell(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    relayout();
}

void LazyScrollView::applySteps(const QList<CellStep> &steps) {
    for (const CellStep &step : steps) {
        QMap<int, QWidget *> shifted;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            int index = it.key();
            if (index == step.removedAt) {
                dropCell(it.value());
                continue;
            }
            if (step.removedAt >= 0 && index > step.removedAt)
                --index;
            if (step.insertedAt >= 0 && index >= step.insertedAt)
                ++index;
            shifted.insert(index, it.value());
        }
        m_cells = std::move(shifted);
        m_count += (step.insertedAt >= 0 ? 1 : 0) - (step.removedAt >= 0 ? 1 : 0);
        moveAnchor(step);
        stepApplied(step);
    }
    relayout();
}

void LazyScrollView::dropCell(QWidget *cell) {
    // A cell may be handling the very event that took it away: it goes afterwards.
    cell->hide();
    cell->deleteLater();
}

void LazyScrollView::reload() {
    for (QWidget *cell : std::as_const(m_cells))
        dropCell(cell);
    m_cells.clear();
    relayout();
}

int LazyScrollView::position() const {
    return verticalScrollBar()->value();
}

int LazyScrollView::maximum() const {
    return verticalScrollBar()->maximum();
}

void LazyScrollView::scrollTo(int position) {
    verticalScrollBar()->setValue(position);
}

void LazyScrollView::updateRange() {
    const int height = viewport()->height();
    m_keeping = true;
    verticalScrollBar()->setPageStep(height);
    const int end = std::max(0, contentHeight() - height);
    verticalScrollBar()->setRange(0, end);
    const int kept = keptPosition(end);
    if (kept != position())
        verticalScrollBar()->setValue(kept);
    m_keeping = false;
}

int LazyScrollView::keptPosition(int end) const {
    if (!m_anchoredAtEnd)
        return position();
    if (m_followsEnd || m_count == 0)
        return end;
    // Where the member scrolled to is where the view goes, however the cells built there measure.
    if (m_memberScrolls)
        return position();
    const QRect anchor = cellRect(std::min(m_anchorCell, m_count - 1));
    return std::clamp(anchor.y() + anchor.height() - m_anchorBelow - viewport()->height(), 0, end);
}

void LazyScrollView::noteAnchor() {
    const auto [first, last] = cellsInView();
    if (last <= first)
        return;
    m_anchorCell = last - 1;
    const QRect anchor = cellRect(m_anchorCell);
    m_anchorBelow = anchor.y() + anchor.height() - (position() + viewport()->height());
}

void LazyScrollView::moveAnchor(const CellStep &step) {
    if (step.removedAt >= 0 && step.removedAt == m_anchorCell && step.insertedAt >= 0) {
        m_anchorCell = step.insertedAt; // it changed, and may have moved: it is followed
        return;
    }
    if (step.removedAt >= 0 && step.removedAt < m_anchorCell)
        --m_anchorCell;
    if (step.insertedAt >= 0 && step.insertedAt <= m_anchorCell)
        ++m_anchorCell;
}

void LazyScrollView::relayout() {
    // Building a cell can change the content height (lists measure it), which moves the range and
    // calls back here; one pass at a time, repeated while new cells change what is in view.
    if (m_laying)
        return;
    m_laying = true;
    for (int pass = 0; pass < 4 && layoutPass(); ++pass) {
    }
    const int placedAt = position();
    updateRange();
    // The range moved the position (clamped, or kept at the end): the cells follow it.
    if (position() != placedAt)
        layoutPass();
    dropCellsOutOfView();
    m_laying = false;
    if (m_count > 0 && m_builder && maximum() == 0)
        emit fitsInView();
}

std::pair<int, int> LazyScrollView::cellsInView() const {
    const int top = position();
    return m_count > 0 && m_builder ? cellsBetween(top, top + viewport()->height()) : std::pair{0, 0};
}

void LazyScrollView::dropCellsOutOfView() {
    const auto [first, last] = cellsInView();
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() >= last) {
            dropCell(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
}

bool LazyScrollView::layoutPass() {
    updateRange();
    const int top = position();
    // Cells that fall out of view in this pass go only after the last one: a pass that counted new
    // rows at their estimated height would otherwise throw away cells the next pass builds again.
    const auto [first, last] = cellsInView();
    bool builtAny = false;
    for (int index = first; index < last; ++index) {
        if (m_cells.contains(index))
            continue;
        QWidget *cell = m_builder(index);
        cell->setParent(viewport());
        cell->resize(cellRect(index).width(), cell->height());
        cellBuilt(index, cell);
        m_cells.insert(index, cell);
        cell->show();
        builtAny = true;
    }
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
        it.value()->setGeometry(cellRect(it.key()).translated(0, -top));
    return builtAny;
}

void LazyScrollView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void LazyScrollView::scrollContentsBy(int, int) {
    // Before laying out: a view scrolled away from its end no longer follows it.
    m_followsEnd = position() >= maximum();
    if (!m_anchoredAtEnd || m_keeping) {
        relayout();
        return;
    }
    m_memberScrolls = true;
    relayout();
    m_memberScrolls = false;
    noteAnchor();
}

void LazyScrollView::onScrolled(int value) {
    const int max = maximum();
    emit positionChanged(value, max);
    const bool atEnd = max > 0 && value == max;
    if (atEnd && !m_wasAtEnd)
        emit reachedEnd();
    m_wasAtEnd = atEnd;
    const bool near = value <= m_nearStartDistance;
    if (near && !m_wasNearStart)
        emit nearStart();
    m_wasNearStart = near;
}

} // namespace vemora::toolkit
