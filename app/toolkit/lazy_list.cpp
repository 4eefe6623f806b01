#include "app/toolkit/lazy_list.h"

#include <QResizeEvent>

namespace vemora::toolkit {

LazyList::LazyList(int estimatedCellHeight, QWidget *parent)
    : LazyScrollView(parent)
    , m_estimate(estimatedCellHeight) {}

int LazyList::heightOf(int index) const {
    const int measured = index < m_measured.size() ? m_measured[index] : 0;
    return measured > 0 ? measured : m_estimate;
}

int LazyList::topOf(int index) const {
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += heightOf(i);
    return top;
}

int LazyList::contentHeight() const {
    return topOf(count());
}

QRect LazyList::cellRect(int index) const {
    return QRect(0, topOf(index), viewport()->width(), heightOf(index));
}

std::pair<int, int> LazyList::cellsBetween(int top, int bottom) const {
    int first = 0;
    int y = 0;
    while (first < count() && y + heightOf(first) <= top)
        y += heightOf(first++);
    int last = first;
    while (last < count() && y < bottom)
        y += heightOf(last++);
    return {first, last};
}

void LazyList::cellBuilt(int index, QWidget *cell) {
    if (m_measured.size() < count())
        m_measured.resize(count());
    const int width = viewport()->width();
    m_measured[index] = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
}

void LazyList::stepApplied(const CellStep &step) {
    // A changed row keeps its measured height until it is built again: rows far from the view do not
    // jump by the difference to the estimate.
    int carried = 0;
    if (step.removedAt >= 0 && step.removedAt < m_measured.size())
        carried = m_measured.takeAt(step.removedAt);
    if (step.insertedAt < 0)
        return;
    if (step.insertedAt > m_measured.size()) {
        if (carried == 0)
            return;
        m_measured.resize(step.insertedAt);
    }
    m_measured.insert(step.insertedAt, step.removedAt >= 0 ? carried : 0);
}

void LazyList::resizeEvent(QResizeEvent *event) {
    // A new width changes every height: measure again as cells are built.
    if (event->size().width() != event->oldSize().width()) {
        m_measured.clear();
        reload();
    }
    LazyScrollView::resizeEvent(event);
}

} // namespace vemora::toolkit
