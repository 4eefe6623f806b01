#pragma once

#include <QAbstractScrollArea>
#include <QMap>

#include <functional>

namespace vemora::toolkit {

// A vertically scrolling view of `count` cells that builds only the cells in view, with the given
// builder, and drops them when they leave it. Subclasses say where each cell lies.
class LazyScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using CellBuilder = std::function<QWidget *(int index)>;

    explicit LazyScrollView(QWidget *parent = nullptr);

    void setCellBuilder(CellBuilder builder);
    // A larger count keeps the cells already built (a page was appended); use reload() when the
    // cells' data changed.
    void setCount(int count);
    // The cells from `index` on changed (rows were added or replaced at the far end) and there are now
    // `count`: keeps the cells before `index` and builds the others in view again.
    void replaceFrom(int index, int count);
    int count() const { return m_count; }
    // Throws every cell away and builds the ones in view again.
    void reload();

    QWidget *builtCell(int index) const { return m_cells.value(index); }

    int position() const;
    int maximum() const;
    void scrollTo(int position);
    // How close to the top `nearStart` is sent (200 pixels unless set).
    void setNearStartDistance(int pixels) { m_nearStartDistance = pixels; }
    // While scrolled to its end, the view stays at its end when the content grows or cells are measured
    // (a chat whose newest message is at the bottom); scrolled elsewhere, it stays where it is.
    void setAnchoredAtEnd(bool anchored) { m_anchoredAtEnd = anchored; }

signals:
    void positionChanged(int position, int maximum);
    // The view was scrolled to its exact end.
    void reachedEnd();
    // The view was scrolled to within the near-start distance of its top.
    void nearStart();

protected:
    virtual int contentHeight() const = 0;
    virtual QRect cellRect(int index) const = 0;
    // The first and one past the last cell that meet the content rows [top, bottom).
    virtual std::pair<int, int> cellsBetween(int top, int bottom) const = 0;
    // A cell has just been built and sized to its width; lists measure it here.
    virtual void cellBuilt(int, QWidget *) {}
    // Lays the cells out again after the geometry changed.
    void relayout();
    // Where the view goes when its range becomes [0, end], before any cell is placed: it stays, or
    // follows the end while anchored there.
    virtual int keptPosition(int end) const;

    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();
    // Builds and places the cells in view; true when it had to build some.
    bool layoutPass();
    void onScrolled(int value);

    CellBuilder m_builder;
    int m_count = 0;
    QMap<int, QWidget *> m_cells;
    int m_nearStartDistance = 200;
    bool m_wasNearStart = true;
    bool m_wasAtEnd = false;
    bool m_anchoredAtEnd = false;
    bool m_followsEnd = true;
    bool m_laying = false;
};

} // namespace vemora::toolkit
