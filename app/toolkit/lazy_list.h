#pragma once

#include "app/toolkit/lazy_scroll_view.h"

#include <QList>

namespace vemora::toolkit {

// Cells one under the other, each as high as it asks to be for the view's width. Cells not yet built
// count with an estimated height until they are.
class LazyList : public LazyScrollView {
    Q_OBJECT
public:
    explicit LazyList(int estimatedCellHeight = 72, QWidget *parent = nullptr);

protected:
    int contentHeight() const override;
    QRect cellRect(int index) const override;
    std::pair<int, int> cellsBetween(int top, int bottom) const override;
    void cellBuilt(int index, QWidget *cell) override;
    void stepApplied(const CellStep &step) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int heightOf(int index) const;
    int topOf(int index) const;

    int m_estimate;
    QList<int> m_measured; // 0 for cells never built
};

} // namespace vemora::toolkit
