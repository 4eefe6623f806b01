/*
 * Checks how the discover tab opens and fills its cells. It covers the order of the dislikes read,
 * the count and the first page; what each failing step leaves on screen; the empty view; and what
 * member cells show while a member is being read or after it has been deleted. Calls on the
 * document database channel are held with deferCalls, failed with divertCalls or recorded with
 * watchCalls. The tab's widgets and state are inspected once spinUntil sees the expected sign.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/country_chat/country_chat_tile.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class DiscoverTabTest : public MemberGridTest {
protected:
    DiscoverTab *openTab() {
        auto *tab = new DiscoverTab;
        openOverFirstPage(tab);
        return tab;
    }
    static bool showsGrid(DiscoverTab *tab) { return tab->grid() && tab->grid()->isVisible(); }
    static bool showsLoading(DiscoverTab *tab) {
        const auto *loading = tab->findChild<Processing *>();
        return loading && loading->isVisible();
    }
    static void settle() {
        spinUntil([] { return false; }, 200);
    }
};

TEST_F(DiscoverTabTest, NothingIsReadOrCountedBeforeTheDislikesArrive) {
    placeMembers("a", 3, true);
    // Holding the dislikes query keeps the rest of the opening waiting behind it.
    auto held = deferCalls([](const engine::MethodCall &call) {
        return call.method == cloud::method::kQuery &&
               call.arguments.toMap().value(cloud::key::kQuery).toMap().value("collection") == "Dislikes";
    });
    auto calls = std::make_shared<QStringList>();
    watchCalls(channels::kDocumentDatabase, [calls](const engine::MethodCall &call) {
        if (call.method == cloud::method::kCount)
            calls->append("count");
        else if (call.method == cloud::method::kQuery)
            calls->append(
                call.arguments.toMap().value(cloud::key::kQuery).toMap().value("collection").toString());
    });
    DiscoverTab *tab = openTab();
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    settle();
    // While the dislikes are held, neither the count nor a Users page has been asked for.
    EXPECT_EQ(*calls, QStringList{"Dislikes"});
    EXPECT_TRUE(showsLoading(tab));

    // Releasing the dislikes lets the count and the page of three members follow.
    held->release();
    ASSERT_TRUE(spinUntil([&] { return showsGrid(tab) && tab->state().isListening(); }));
    EXPECT_EQ(calls->first(), "Dislikes");
    EXPECT_TRUE(calls->contains("count"));
    EXPECT_EQ(tab->state().shownList()->size(), 3);
    EXPECT_EQ(tab->state().total(), 3);
}

struct FailedStep {
    const char *name;
    // Chooses the one call that is answered with an error.
    std::function<bool(const engine::MethodCall &)> pick;
    bool gridShown;
    bool listening;
};

// A negative limit matches a query on the collection with any limit.
bool isQueryOf(const engine::MethodCall &call, const QString &collection, qint64 limit = -1) {
    if (call.method != cloud::method::kQuery)
        return false;
    const QVariantMap query = call.arguments.toMap().value(cloud::key::kQuery).toMap();
    return query.value(cloud::key::kCollection) == collection &&
           (limit < 0 || query.value(cloud::key::kLimit).toLongLong() == limit);
}

class FailedOpeningStepTest : public DiscoverTabTest, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(FailedOpeningStepTest, LeavesWhatItsPlaceInTheOrderAllows) {
    placeMembers("a", 60, true);
    countPageRequests();
    divertCalls(channels::kDocumentDatabase, GetParam().pick,
                [](const engine::MethodCall &, engine::MethodResult result) {
                    result.error("unavailable", "the database cannot be read");
                });
    DiscoverTab *tab = openTab();
    // Each case fails one call, which first shows up as an uncaught error.
    ASSERT_TRUE(spinUntil([&] { return !uncaughtErrors_.isEmpty(); }));
    if (GetParam().gridShown) {
        ASSERT_TRUE(spinUntil([&] { return showsGrid(tab); }));
    }
    if (GetParam().listening) {
        // The count answers in its own time, which a loaded machine may put after the failure.
        ASSERT_TRUE(spinUntil([&] { return tab->state().isListening(); }));
    }
    settle();
    EXPECT_EQ(showsGrid(tab), GetParam().gridShown);
    EXPECT_EQ(showsLoading(tab), !GetParam().gridShown);
    EXPECT_EQ(tab->state().isListening(), GetParam().listening);
    // With a grid on screen, scrolling to its end must still read no next page.
    if (tab->grid()) {
        tab->grid()->scrollTo(tab->grid()->maximum());
        settle();
        EXPECT_EQ(requests_->nextAscending, 0);
    }
}

// A failed dislikes read stops everything. A failed first page leaves the loading view even though
// the tab listens. A failed count shows the grid but leaves listening off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedOpeningStepTest,
    ::testing::Values(
        FailedStep{"Dislikes", [](const engine::MethodCall &c) { return isQueryOf(c, "Dislikes"); }, false,
                   false},
        FailedStep{"FirstPage", [](const engine::MethodCall &c) { return isQueryOf(c, "Users", 50); }, false,
                   true},
        FailedStep{"Count", [](const engine::MethodCall &c) { return c.method == cloud::method::kCount; },
                   true, false}),
    vemora::testing::caseName);

class EmptyDiscoverTest : public DiscoverTabTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyDiscoverTest, ShowsTheHeartAndNoFriendWithoutTheCountryRoom) {
    if (GetParam()) {
        // Too far, disliked and blocked: found, and all filtered out.
        putMember(nearbyMember("far", 200));
        putMember(nearbyMember("disliked", 1));
        // The blocked member sits on the descending side, so members on both sides are filtered.
        putMember(nearbyMember("blocked", 1, false));
        // Stores a dislike of "disliked" by me, so that member is filtered out.
        blockingWait(DocumentDatabase::instance()
                         .collection("Dislikes")
                         .add({{DislikesApi::kDislikedUserId, "disliked"},
                               {DislikesApi::kDislikedByUserId, "me"},
                               {"timestamp", FieldValue::serverTimestamp()}}));
        blockingWait(BlockedUsersApi().blockUser("blocked"));
    }
    DiscoverTab *tab = openTab();
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(tab).contains("No friends yet"); }));
    EXPECT_NE(tab->findChild<NoData *>(), nullptr);
    // The country room cell is left out when nobody is shown.
    EXPECT_EQ(tab->findChild<CountryChatTile *>(), nullptr);
    EXPECT_EQ(tab->grid(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyDiscoverTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "EveryoneFilteredOut" : "NobodyAround");
                         });

TEST_F(DiscoverTabTest, TheFirstCellIsTheCountryRoomAndEachMemberCellReadsItsMember) {
    putMember(nearbyMember("near", 1));
    DiscoverTab *tab = openTab();
    ASSERT_TRUE(spinUntil([&] { return showsGrid(tab); }));
    // Cell 0 is the country room tile, and members start at cell 1.
    EXPECT_NE(qobject_cast<CountryChatTile *>(tab->grid()->builtCell(0)), nullptr);
    auto *cell = qobject_cast<MemberCell *>(tab->grid()->builtCell(1));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(spinUntil([&] { return cell->card() != nullptr; }));
    EXPECT_EQ(cell->card()->pageLabel(), "matches");
    EXPECT_EQ(cell->card()->user().userId, "near");
}

// The cell shows the member as stored when it is drawn, not the copy the page read.
TEST_F(DiscoverTabTest, AMemberDeletedAfterThePageWasReadKeepsALoadingCardOfTheDefaultShape) {
    putMember(nearbyMember("gone", 1));
    // Holding the blocked-users read leaves time to delete the member after the page has read it
    // but before the grid is drawn.
    auto heldBlocks =
        deferCalls([](const engine::MethodCall &call) { return isQueryOf(call, "BlockedUsers"); });
    DiscoverTab *tab = openTab();
    ASSERT_TRUE(spinUntil([&] { return heldBlocks->count() == 1; }));
    blockingWait(DocumentDatabase::instance().doc("Users/gone").remove());
    heldBlocks->release();
    ASSERT_TRUE(spinUntil([&] { return showsGrid(tab); }));
    QWidget *cell = tab->grid()->builtCell(1);
    ASSERT_TRUE(spinUntil([&] {
        const auto *card = cell->findChild<LoadingCard *>();
        // The loading card left in place of a member who is no longer stored keeps the default
        // card corners.
        return card && card->isVisible() && card->shape().topRight == CornerShape::card().topRight;
    }));
    settle();
    EXPECT_EQ(qobject_cast<MemberCell *>(cell)->card(), nullptr);
    EXPECT_EQ(cell->findChild<LoadingCard *>()->contentsMargins(), QMargins(9, 9, 9, 9));
}

TEST_F(DiscoverTabTest, WhileTheMemberIsReadTheCellShowsASquareCardWithoutMargin) {
    putMember(nearbyMember("slow", 1));
    // Holding the member's own get keeps the cell in its loading state while the checks run.
    auto heldRead = deferCalls([](const engine::MethodCall &call) {
        return call.method == cloud::method::kGet &&
               call.arguments.toMap().value(cloud::key::kPath).toString() == "Users/slow";
    });
    DiscoverTab *tab = openTab();
    ASSERT_TRUE(spinUntil([&] { return heldRead->count() == 1; }));
    const auto *card = tab->grid()->builtCell(1)->findChild<LoadingCard *>();
    ASSERT_NE(card, nullptr);
    // A top-right corner of 0 means the card has square corners while the member is read.
    EXPECT_EQ(card->shape().topRight, 0);
    EXPECT_EQ(card->contentsMargins(), QMargins());
    // The held call is released so that it is answered before the test ends.
    heldRead->release();
}

} // namespace
} // namespace vemora::testing
