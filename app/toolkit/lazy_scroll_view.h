#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>

#include <functional>

namespace vemora::toolkit {

// One step of a change to a view's rows: the row at `removedAt` goes, then a row is put in at
// `insertedAt`; a half the step does not have is -1. With both halves the row changed, and may have
// moved. Each index refers to the rows as they stand after the steps before it.
struct CellStep {
    int removedAt = -1;
    int insertedAt = -1;
};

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
    // Follows the steps in order: the cells of untouched rows are kept and move with their rows; a
    // changed or new row in view is built. Costs time in proportion to the steps and the built cells.
    void applySteps(const QList<CellStep> &steps);
    int count() const { return m_count; }
    // Throws every cell away and builds the ones in view again.
    void reload();

    QWidget *builtCell(int index) const { return m_cells.value(index); }
    // The cells built now, by their index.
    const QMap<int, QWidget *> &builtCells() const { return m_cells; }

    int position() const;
    int maximum() const;
    void scrollTo(int position);
    // How close to the top `nearStart` is sent (200 pixels unless set).
    void setNearStartDistance(int pixels) { m_nearStartDistance = pixels; }
    // While scrolled to its end, the view stays at its end when the content grows or cells are measured
    // (a chat whose newest message is at the bottom); scrolled elsewhere, the cell at its bottom edge
    // stays where it is, whatever joins, goes or is measured above or below it.
    void setAnchoredAtEnd(bool anchored) { m_anchoredAtEnd = anchored; }

signals:
    void positionChanged(int position, int maximum);
    // The view was scrolled to its exact end.
    void reachedEnd();
    // The view was scrolled to within the near-start distance of its top.
    void nearStart();
    // A layout left every cell within the view, so there is nothing to scroll: a list that asks for its
    // next page as it is scrolled asks here too. Sent after each such layout.
    void fitsInView();

protected:
    virtual int contentHeight() const = 0;
    virtual QRect cellRect(int index) const = 0;
    // The first and one past the last cell that meet the content rows [top, bottom).
    virtual std::pair<int, int> cellsBetween(int top, int bottom) const = 0;
    // A cell has just been built and sized to its width; lists measure it here.
    virtual void cellBuilt(int, QWidget *) {}
    // A step of applySteps has just been followed by the built cells and the count; lists move what
    // they know about the rows along.
    virtual void stepApplied(const CellStep &) {}
    // Lays the cells out again after the geometry changed.
    void relayout();
    // Where the view goes when its range becomes [0, end], before any cell is placed: it stays, or
    // follows the end while anchored there.
    virtual int keptPosition(int end) const;

    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();
    // Builds the cells in view and places every built cell; true when it had to build some.
    bool layoutPass();
    std::pair<int, int> cellsInView() const;
    void dropCellsOutOfView();
    void onScrolled(int value);
    void dropCell(QWidget *cell);
    // Notes the cell at the view's bottom edge and how far its bottom lies below that edge.
    void noteAnchor();
    // Moves the noted cell along with a step of applySteps.
    void moveAnchor(const CellStep &step);

    CellBuilder m_builder;
    int m_count = 0;
    QMap<int, QWidget *> m_cells;
    int m_nearStartDistance = 200;
    bool m_wasNearStart = true;
    bool m_wasAtEnd = false;
    bool m_anchoredAtEnd = false;
    bool m_followsEnd = true;
    int m_anchorCell = 0;
    int m_anchorBelow = 0;
    // The range is being set and the position kept: the member did not scroll.
    bool m_keeping = false;
    // The member scrolled and the cells in view are being laid out.
    bool m_memberScrolls = false;
    bool m_laying = false;
};

} // namespace vemora::toolkit
