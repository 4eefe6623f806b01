#pragma once

#include "app/toolkit/lazy_scroll_view.h"

namespace vemora::toolkit {

// Cells of equal size in rows of `columns`, with no spacing; each cell's width is `aspectRatio` times
// its height.
class LazyGrid : public LazyScrollView {
    Q_OBJECT
public:
    explicit LazyGrid(int columns, qreal aspectRatio, QWidget *parent = nullptr);

protected:
    int contentHeight() const override;
    QRect cellRect(int index) const override;
    std::pair<int, int> cellsBetween(int top, int bottom) const override;

private:
    qreal rowHeight() const;

    int m_columns;
    qreal m_aspectRatio;
};

} // namespace vemora::toolkit
