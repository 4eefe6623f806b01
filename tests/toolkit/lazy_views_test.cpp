/*
 * Exercises the lazy grid, the lazy list and the pull-to-refresh wrapper through what they show
 * and send: which cells are built for a scroll position, where they sit, which signals scrolling
 * emits, and when a pull starts a refresh. Helpers number each cell by its index and list the
 * indexes a view holds, so expectations compare against plain ranges. The grid tests share a 300 ×
 * 500, three-column grid of 300 cells. The pull tests wrap a 30-cell grid in a PullToRefresh whose
 * refresh stays open until the test emits Work::finished.
 */
#include "app/toolkit/lazy_grid.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/pull_to_refresh.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QCoroSignal>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vemora::toolkit;

namespace {

using vemora::testing::PrintTo;

// The index is both the shown text and the object name, so a cell can be matched to its index.
QWidget *numbered(int index) {
    auto *cell = new QLabel(QString::number(index));
    cell->setObjectName(QString::number(index));
    return cell;
}

// The numbers on the cells the view holds, in order.
std::vector<int> builtCells(const LazyScrollView &view) {
    // Every index up to count() is asked, so unbuilt cells are skipped rather than missing from
    // the loop.
    std::vector<int> indexes;
    for (int i = 0; i < view.count(); ++i) {
        if (view.builtCell(i))
            indexes.push_back(i);
    }
    return indexes;
}

// Half-open: range(0, 9) is 0 to 8.
std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int i = first; i < last; ++i)
        values.push_back(i);
    return values;
}

class GridTest : public ::testing::Test {
protected:
    GridTest()
        : grid(3, 0.6) {
        // 300 wide: cells 100 × 166.67; a 500 high view shows three rows.
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.resize(300, 500);
        grid.setCellBuilder([this](int index) {
            // Counting builder calls lets a test tell a kept cell from a rebuilt one.
            ++built;
            return numbered(index);
        });
        grid.setCount(300);
        grid.show();
    }
    // Cells that scrolled out and were queued with deleteLater are deleted here, before builtCells
    // is read.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    LazyGrid grid;
    int built = 0;
};

TEST_F(GridTest, OnlyTheCellsInViewAreBuilt) {
    // Three rows of 500/3 pixels exactly fill the 500 high view, giving cells 0 to 8.
    EXPECT_EQ(builtCells(grid), range(0, 9));
    // Cell 4 is row 1, column 1: x = 100, y = 166.67 rounded to 167, and its bottom at 333.33
    // rounds to 333, leaving 166 high.
    EXPECT_EQ(grid.builtCell(4)->geometry(), QRect(100, 167, 100, 166));

    // The view spans 2100 to 2600; row 12 starts at 2000 and row 15 ends at 2666.67, so cells 36
    // to 47 are built.
    grid.scrollTo(2100); // parts of rows 12 and 15, rows 13 and 14 whole
    settle();
    EXPECT_EQ(builtCells(grid), range(36, 48));
    // Cell positions are relative to the scrolled viewport, so row 12 sits 100 pixels above its
    // top.
    EXPECT_EQ(grid.builtCell(36)->y(), 2000 - 2100);
}

TEST_F(GridTest, ScrollingBackBuildsCellsAgainAndAnAppendedPageKeepsTheBuiltOnes) {
    grid.scrollTo(2000);
    grid.scrollTo(0);
    settle();
    EXPECT_EQ(builtCells(grid), range(0, 9));
    const int before = built;
    QWidget *first = grid.builtCell(0);
    // Growing the count keeps the built cells and calls the builder no more often than before.
    grid.setCount(400);
    EXPECT_EQ(grid.builtCell(0), first);
    EXPECT_EQ(built, before);
    // 400 cells make 134 rows; 134 × 500 / 3 = 22333 in integer maths, and 22333 − 500 + 1 gives
    // 21834.
    EXPECT_EQ(grid.maximum(), 134 * 500 / 3 - 500 + 1);
}

TEST_F(GridTest, TheEndSignalComesOnlyAtTheExactEndAndOncePerArrival) {
    QSignalSpy ends(&grid, &LazyScrollView::reachedEnd);
    QSignalSpy positions(&grid, &LazyScrollView::positionChanged);
    grid.scrollTo(grid.maximum() - 1);
    EXPECT_EQ(ends.count(), 0);
    grid.scrollTo(grid.maximum());
    EXPECT_EQ(ends.count(), 1);
    // A scroll to the position already held sends no second reachedEnd.
    grid.scrollTo(grid.maximum()); // no move, no signal
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(positions.last().at(0).toInt(), grid.maximum());
    EXPECT_EQ(positions.last().at(1).toInt(), grid.maximum());
}

TEST_F(GridTest, NearStartIsSentWhenTheTopComesBackIntoReach) {
    // 100 is within the distance and 150 is not; after the first signal, going further up to 50
    // sends no more.
    QSignalSpy near(&grid, &LazyScrollView::nearStart);
    grid.setNearStartDistance(100);
    grid.scrollTo(1000);
    EXPECT_EQ(near.count(), 0);
    grid.scrollTo(150);
    EXPECT_EQ(near.count(), 0);
    grid.scrollTo(100);
    EXPECT_EQ(near.count(), 1);
    grid.scrollTo(50);
    EXPECT_EQ(near.count(), 1);
}

struct FillCase {
    const char *name;
    int count;
    bool fits;
};

class GridFillTest : public GridTest, public ::testing::WithParamInterface<FillCase> {};

// Nothing scrolls a grid its cells do not fill, so it says so after each layout instead.
TEST_P(GridFillTest, AGridItsCellsDoNotFillSaysSoAfterEachLayout) {
    // One row is 167 high and two rows 333, both within 500; four rows reach 667, and an empty
    // grid sends nothing.
    QSignalSpy fits(&grid, &LazyScrollView::fitsInView);
    grid.setCount(GetParam().count);
    EXPECT_EQ(!fits.isEmpty(), GetParam().fits);
    fits.clear();
    // At 300 high only one 167 high row still fits, so only the three-cell case sends the signal
    // again.
    grid.resize(300, 300); // two rows no longer fit
    EXPECT_EQ(!fits.isEmpty(), GetParam().fits && GetParam().count <= 3);
}

INSTANTIATE_TEST_SUITE_P(Counts, GridFillTest,
                         ::testing::Values(FillCase{"OneRow", 3, true}, FillCase{"TwoRows", 6, true},
                                           FillCase{"FourRows", 10, false}, FillCase{"Empty", 0, false},
                                           FillCase{"Many", 300, false}),
                         vemora::testing::caseName);

// A message of `lines` lines, as high as its text needs.
QWidget *message(int lines) {
    // Each line is set 20 pixels high, so a message of n lines is 20 × n high.
    auto *label = new QLabel(QStringList(lines, "line").join('\n'));
    label->setFixedHeight(20 * lines);
    return label;
}

TEST(LazyList, CellsStackAtTheirOwnHeights) {
    LazyList list(40);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.resize(300, 100);
    // index % 3 + 1 cycles through one, two and three lines, that is heights 20, 40 and 60.
    list.setCellBuilder([](int index) { return message(index % 3 + 1); });
    list.setCount(50);
    list.show();

    // Heights 20, 40, 60: the first three fill 100 pixels and the rest stay unbuilt.
    EXPECT_EQ(builtCells(list), range(0, 3));
    EXPECT_EQ(list.builtCell(1)->geometry(), QRect(0, 20, 300, 40));
    EXPECT_EQ(list.builtCell(2)->y(), 60);
}

// The refresh's work, which lasts until the test ends it. (QTimer::timeout carries a private argument
// that Qt passes as a null pointer, which an awaited signal would bind to a reference.)
class Work : public QObject {
    Q_OBJECT
signals:
    void finished();
};

class PullTest : public ::testing::Test {
protected:
    PullTest()
        : grid(new LazyGrid(3, 0.6))
        , pull(grid, [this]() -> QCoro::Task<> {
            ++refreshes;
            co_await qCoro(&this->work, &Work::finished);
        }) {
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setCellBuilder(numbered);
        grid->setCount(30);
        pull.resize(300, 500);
        pull.show();
    }

    void wheel(int delta) {
        // The event goes to the viewport near its top, and a positive vertical delta is a pull
        // down, not a scroll down.
        QWheelEvent event(QPointF(150, 10), grid->viewport()->mapToGlobal(QPointF(150, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    }

    LazyGrid *grid;
    Work work;
    PullToRefresh pull;
    int refreshes = 0;
};

TEST_F(PullTest, PullingDownFarEnoughAtTheTopRefreshesOnceUntilTheWorkEnds) {
    wheel(120); // 30 pixels: not yet
    EXPECT_EQ(refreshes, 0);
    wheel(240);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(pull.isRefreshing());
    // A pull during a refresh that has not ended starts no second one.
    wheel(240);
    EXPECT_EQ(refreshes, 1);

    emit work.finished();
    // qWaitFor runs the event loop, so the awaiting coroutine can resume and end the refresh.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !pull.isRefreshing(); }));
}

TEST_F(PullTest, ADragThatStartsOnACellPullsWithoutTappingIt) {
    QWidget *cell = grid->builtCell(1);
    // The press lands on cell 1, and the drag moves 160 pixels down with the left button held
    // before release.
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 170), cell->mapToGlobal(QPointF(10, 170)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &move);
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(10, 170));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PullTest, ScrolledDownTheWheelScrollsInsteadOfPulling) {
    // At 300 the grid is no longer at its top, so the same wheel scrolls it instead of pulling.
    grid->scrollTo(300);
    wheel(480);
    EXPECT_EQ(refreshes, 0);
}

} // namespace

#include "lazy_views_test.moc"
