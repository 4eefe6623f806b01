/*
 * Lays out equal cells row by row for the lazy view. The row height follows from the viewport
 * width, the column count and the aspect ratio. Cell rectangles and visible ranges are computed
 * from it, and no cell is ever measured.
 */
#include "app/toolkit/lazy_grid.h"

#include <cmath>

namespace vemora::toolkit {

LazyGrid::LazyGrid(int columns, qreal aspectRatio, QWidget *parent)
    : LazyScrollView(parent)
    , m_columns(columns)
    , m_aspectRatio(aspectRatio) {}

qreal LazyGrid::rowHeight() const {
    return viewport()->width() / qreal(m_columns) / m_aspectRatio;
}

int LazyGrid::contentHeight() const {
    // Rows are rounded up: 7 cells in 3 columns take 3 rows.
    const int rows = (count() + m_columns - 1) / m_columns;
    return int(std::ceil(rows * rowHeight()));
}

QRect LazyGrid::cellRect(int index) const {
    // Edges are rounded from exact positions, so the cells tile the width without gaps.
    const int row = index / m_columns;
    const int column = index % m_columns;
    const qreal width = viewport()->width() / qreal(m_columns);
    const int left = int(std::lround(column * width));
    const int right = int(std::lround((column + 1) * width));
    const int top = int(std::lround(row * rowHeight()));
    const int bottom = int(std::lround((row + 1) * rowHeight()));
    return QRect(left, top, right - left, bottom - top);
}

std::pair<int, int> LazyGrid::cellsBetween(int top, int bottom) const {
    const qreal height = rowHeight();
    // A viewport with no width gives rows of no height, and then no cells are in view.
    if (height <= 0)
        return {0, 0};
    // A row partly in view counts: with 100-pixel rows, top 150 and bottom 420 give rows 1 up to
    // 5, and with 3 columns cells 3 up to 15, each capped at count.
    const int firstRow = int(top / height);
    const int lastRow = int(std::ceil(bottom / height));
    return {std::min(count(), firstRow * m_columns), std::min(count(), lastRow * m_columns)};
}

} // namespace vemora::toolkit
