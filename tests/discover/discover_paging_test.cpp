/*
 * Drives the discover tab through paging. Members are placed on both sides of the signed-in member
 * and the first page of up to 50 per side is awaited; then scrolling, pull-to-refresh and held
 * database calls decide when pages of 200 are read. Each test counts page queries through
 * requests_ and compares them, along with the shown list, against the expected result. The grid
 * holds one cell more than the shown list, because its first cell is not a member. settle lets
 * queued work run for 200 ms before counts are checked, so that a request which should not happen
 * has had time to happen.
 */
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/users_grid.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class DiscoverPagingTest : public MemberGridTest {
protected:
    void openTab() {
        tab_ = new DiscoverTab;
        openOverFirstPage(tab_);
        // The scrolling helpers dereference grid(), so the tab must have built the grid before any
        // test scrolls.
        ASSERT_TRUE(spinUntil([this] { return grid() && tab_->state().isListening(); }));
    }
    UsersGrid *grid() const { return tab_->grid(); }
    // -1 stands for no shown list at all, which no expected count matches.
    qsizetype shown() const { return tab_->state().shownList() ? tab_->state().shownList()->size() : -1; }
    // Scrolls to `fraction` of the grid's extent, rounded up to a whole pixel.
    void scrollTo(double fraction) const {
        ASSERT_GT(grid()->maximum(), 0);
        grid()->scrollTo(int(std::ceil(fraction * grid()->maximum())));
    }
    void scrollToEnd() const {
        // Going to the top first turns the move to the end into a real position change, even when
        // the grid already sits at its end.
        grid()->scrollTo(0);
        grid()->scrollTo(grid()->maximum());
    }
    // The member pulls the grid down at its top, as far as a refresh needs.
    void pullDown() const {
        UsersGrid *pulled = grid();
        pulled->scrollTo(0);
        // The refresh replaces the grid with the loading view at once.
        while (grid() == pulled) {
            // A wheel step of 120 upward at the top pulls the grid. Events keep coming until the
            // grid object changes, which means the refresh has begun.
            QWheelEvent event(QPointF(150, 10), pulled->viewport()->mapToGlobal(QPointF(150, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pulled->viewport(), &event);
        }
    }
    static void settle() {
        // A condition that is never true makes spinUntil run the event loop for the whole 200 ms.
        spinUntil([] { return false; }, 200);
    }

    DiscoverTab *tab_ = nullptr;
};

struct PagingCase {
    const char *name;
    int ascending;
    int descending;
    // Answered for the count instead of the database's number; the real number when unset.
    std::optional<qint64> total;
    double scrolledTo;
    int nextAscending;
    int nextDescending;
    qsizetype shownAfter;
};

class ScrollPagingTest : public DiscoverPagingTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ScrollPagingTest, AsksForTheNextPageOnlyNearTheEndWhileMembersAreLeft) {
    const PagingCase &c = GetParam();
    placeMembers("a", c.ascending, true);
    placeMembers("d", c.descending, false);
    if (c.total)
        answerCountWith(*c.total);
    countPageRequests();
    openTab();
    // Each side's first page holds at most 50, so 60 and 60 show 100 before any scroll.
    ASSERT_TRUE(spinUntil([&] { return shown() == std::min(c.ascending, 50) + std::min(c.descending, 50); }));
    // The window's layout settles first, so that the extent the position is a fraction of stays.
    settle();

    scrollTo(c.scrolledTo);
    // The shown list is awaited only when a page is expected; otherwise settle alone must leave it
    // unchanged.
    if (c.nextAscending + c.nextDescending > 0) {
        ASSERT_TRUE(spinUntil([&] { return shown() == c.shownAfter; }));
    }
    settle();
    EXPECT_EQ(requests_->nextAscending, c.nextAscending);
    EXPECT_EQ(requests_->nextDescending, c.nextDescending);
    EXPECT_EQ(shown(), c.shownAfter);
    // The extra cell is the one in front of the members.
    EXPECT_EQ(grid()->count(), c.shownAfter + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollPagingTest,
    ::testing::Values(PagingCase{"SeventyNinePercent", 60, 0, {}, 0.79, 0, 0, 50},
                      PagingCase{"EightyPercent", 60, 0, {}, 0.80, 1, 0, 60},
                      PagingCase{"AllHundredRead", 50, 50, {}, 1.0, 0, 0, 100},
                      PagingCase{"NoCount", 60, 0, -1, 1.0, 0, 0, 50},
                      PagingCase{"AscendingWhileItHasMembers", 60, 60, {}, 1.0, 1, 0, 110},
                      PagingCase{"DescendingAfterAnEmptyAscendingPage", 0, 60, {}, 1.0, 0, 1, 60}),
    vemora::testing::caseName);

// Members on either side of whom only those named are of an age the member is shown.
struct SearchCase {
    const char *name;
    int ascending;
    int descending;
    QStringList shownIds;
    int nextAscending;
    int nextDescending;
};

class SearchPagingTest : public DiscoverPagingTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    // Every member not named in shown gets a birth year 120 years back, so only the named ones are
    // of an age the member is shown.
    static void placeMostlyTooOld(const QString &prefix, int count, bool ascending,
                                  const QStringList &shown) {
        for (int i = 0; i < count; ++i) {
            const QString id = prefix + QString::number(i);
            QVariantMap member = nearbyMember(id, 0.1 + 0.01 * i, ascending);
            if (!shown.contains(id))
                member.insert("user_birth_year", qlonglong(QDate::currentDate().year() - 120));
            putMember(member);
        }
    }
    QStringList shownIds() const {
        QStringList found;
        for (const DocumentSnapshot &member : *tab_->state().shownList())
            found.append(member.id());
        return found;
    }
};

TEST_P(SearchPagingTest, ReadsOnWhileNobodyIsShownUntilSomebodyIsOrEverySideIsRead) {
    const SearchCase &c = GetParam();
    placeMostlyTooOld("a", c.ascending, true, c.shownIds);
    placeMostlyTooOld("d", c.descending, false, c.shownIds);
    countPageRequests();
    tab_ = new DiscoverTab;
    openOverFirstPage(tab_);
    const qsizetype expected = c.shownIds.size();
    // The wait allows up to 30 s, since a case may read several pages of 200 before anyone is
    // shown.
    ASSERT_TRUE(spinUntil(
        [&] { return tab_->state().isListening() && !tab_->state().isPaging() && shown() == expected; },
        30000));
    settle();
    // There is no grid when nobody is shown; the empty view takes its place.
    if (grid())
        scrollToEnd();
    settle();

    EXPECT_EQ(requests_->nextAscending, c.nextAscending);
    EXPECT_EQ(requests_->nextDescending, c.nextDescending);
    EXPECT_EQ(shownIds(), c.shownIds);
    EXPECT_EQ(visibleTexts(tab_).contains("No friends yet"), expected == 0);
    if (expected > 0) {
        ASSERT_NE(grid(), nullptr);
        EXPECT_EQ(grid()->count(), expected + 1);
    }
}

// FarOnTheAscendingSide: a0 to a49 and then a50 to a249 show nobody, so a second ascending page,
// a250 to a399, finds a300 and a301. FarOnTheDescendingSide: the ascending side ends with its last
// 10, then two descending pages reach d298 and d299. NobodyOnceAllCountedAreRead: 50 plus 200
// covers all 250 counted, so reading stops after one page.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchPagingTest,
    ::testing::Values(SearchCase{"FarOnTheAscendingSide", 400, 0, {"a300", "a301"}, 2, 0},
                      SearchCase{"FarOnTheDescendingSide", 60, 300, {"d298", "d299"}, 1, 2},
                      SearchCase{"NobodyOnceAllCountedAreRead", 250, 0, {}, 1, 0}),
    vemora::testing::caseName);

TEST_F(DiscoverPagingTest, ScrollingOnReadsTheDescendingSideOnceTheAscendingOneEnds) {
    placeMembers("a", 60, true);
    placeMembers("d", 60, false);
    countPageRequests();
    openTab();
    ASSERT_TRUE(spinUntil([&] { return shown() == 100; }));
    // With 60 a side, 100 are shown first. One scroll adds the ascending remainder a50 to a59 for
    // 110, and the next adds the descending remainder for 120.
    for (const qsizetype after : {110, 120}) {
        settle();
        scrollToEnd();
        ASSERT_TRUE(spinUntil([&] { return shown() == after; })) << after;
    }
    // A third scroll finds both sides read, so there is no third page and no third load more.
    settle();
    scrollToEnd();
    settle();
    EXPECT_EQ(requests_->nextAscending, 1);
    EXPECT_EQ(requests_->nextDescending, 1);
    EXPECT_EQ(log_.count("load more"), 2);
    EXPECT_FALSE(tab_->state().isPaging());
}

TEST_F(DiscoverPagingTest, APageOfFartherMembersLeavesTheCellsInViewAsTheyWereBuilt) {
    placeMembers("a", 60, true);
    openTab();
    ASSERT_TRUE(spinUntil([&] { return shown() == 50; }));
    settle();
    scrollTo(0.8);
    // A QPointer turns null when its cell is deleted, and the checks after the page arrives rely
    // on that.
    QList<std::pair<int, QPointer<QWidget>>> inView;
    for (int index = 1; index < grid()->count(); ++index)
        if (QWidget *cell = grid()->builtCell(index))
            inView.append({index, cell});
    ASSERT_FALSE(inView.isEmpty());

    // The scroll to 0.8 has already asked for the next page; its 10 members arrive here.
    ASSERT_TRUE(spinUntil([&] { return shown() == 60; }));
    settle();
    EXPECT_EQ(grid()->count(), 61);
    for (const auto &[index, cell] : inView) {
        ASSERT_FALSE(cell.isNull()) << "cell " << index;
        EXPECT_EQ(grid()->builtCell(index), cell.data()) << "cell " << index;
    }
}

TEST_F(DiscoverPagingTest, AGridTooShortToScrollAsksForTheNextPageItself) {
    placeMembers("a", 60, true);
    // Of the first page, only three are of an age the member is shown.
    for (int i = 3; i < 50; ++i) {
        QVariantMap member = nearbyMember("a" + QString::number(i), 0.1 + 0.01 * i);
        member.insert("user_birth_year", qlonglong(QDate::currentDate().year() - 120));
        putMember(member);
    }
    countPageRequests();
    openTab();
    // Three shown members leave the grid unable to scroll, so the tab reads a50 to a59 by itself:
    // 3 + 10 = 13, with the position still at the top.
    ASSERT_TRUE(spinUntil([&] { return shown() == 13; }));
    settle();
    EXPECT_EQ(requests_->nextAscending, 1);
    EXPECT_EQ(grid()->count(), 14);
    EXPECT_EQ(grid()->position(), 0);
}

TEST_F(DiscoverPagingTest, AnEmptyPageEndsPagingUntilARefreshTurnsItOnAgain) {
    placeMembers("a", 50, true);
    // A count of 1000 keeps paging on past the 50 stored, so the next ascending page comes back
    // empty.
    answerCountWith(1000);
    countPageRequests();
    openTab();
    // One scroll reads that empty page; the second scroll must read nothing more.
    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return requests_->nextAscending == 1; }));
    settle();
    scrollToEnd();
    settle();
    EXPECT_EQ(requests_->nextAscending, 1);
    EXPECT_EQ(log_.count("load more"), 1);
    EXPECT_FALSE(tab_->state().isPaging());

    pullDown();
    ASSERT_TRUE(spinUntil([&] { return grid() && shown() == 50; }));
    // One first page per side at opening and one per side at the refresh make four.
    EXPECT_EQ(requests_->first, 4);
    scrollToEnd();
    // The refresh turns paging back on, so reaching the end reads a second ascending page.
    EXPECT_TRUE(spinUntil([&] { return requests_->nextAscending == 2; }));
}

TEST_F(DiscoverPagingTest, APageInFlightWhenTheMemberRefreshesIsDroppedAndPagingGoesOn) {
    placeMembers("a", 60, true);
    countPageRequests();
    openTab();
    // Only next-page queries with limit 200 are held; first pages of 50 pass through.
    auto heldPage = deferCalls([](const engine::MethodCall &call) {
        return call.method == cloud::method::kQuery &&
               call.arguments.toMap().value(cloud::key::kQuery).toMap().value(cloud::key::kLimit) == 200;
    });
    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return heldPage->count() == 1; }));

    pullDown();
    ASSERT_TRUE(spinUntil([&] { return grid() && shown() == 50; }));
    // The page asked for before the refresh answers now. It must add no members and leave the
    // ascending count alone, and paging stays on.
    heldPage->release();
    settle();
    EXPECT_EQ(shown(), 50);
    EXPECT_EQ(tab_->state().ascendingCount(), 50);
    EXPECT_TRUE(tab_->state().isPaging());

    scrollToEnd();
    // A new page is asked for and held again; once it is released, its 10 members are shown.
    ASSERT_TRUE(spinUntil([&] { return heldPage->count() == 1; }));
    heldPage->release();
    EXPECT_TRUE(spinUntil([&] { return shown() == 60; }));
    EXPECT_EQ(tab_->state().ascendingCount(), 60);
}

} // namespace
} // namespace vemora::testing
