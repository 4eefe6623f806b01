/*
 * Tests the four member lists, likes, visits, dislikes and blocks, through EveryListTest with each
 * case taken from kLists, plus ExactEndTest on which scroll position asks for a next page and
 * KeptPlaceTest on where the grid stays after a redraw. Each test seeds relation documents with
 * relate, often counts page queries with countRelationPages, opens the list, then drives it by
 * scrolling, tapping a card and tapping the barrier, polling with spinUntil and settle. A page
 * holds 20 members, so 25 relations come as a first page of 20, a next page of 5 and an empty page
 * that ends paging.
 */
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/visits_api.h"
#include "app/platform/document_database.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/profile/profile_screen.h"
#include "app/widgets/no_data.h"
#include "tests/member_lists/member_list_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

class EveryListTest : public MemberListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EveryListTest, WithNobodyInTheRelationTheHeaderIconAndTheEmptyTextShow) {
    const ListCase &list = GetParam();
    MemberListScreen *screen = openList(list);
    // The empty view shows on the turn after it is placed.
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(screen).contains(list.emptyText); }));
    EXPECT_NE(screen->findChild<NoData *>(), nullptr);
    const QStringList texts = visibleTexts(screen);
    EXPECT_TRUE(texts.contains(list.appBarTitle)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(list.headerTitle)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(list.emptyText)) << texts.join("|").toStdString();
    // With nobody in the relation no grid is built.
    EXPECT_EQ(screen->grid(), nullptr);
}

TEST_P(EveryListTest, TwentyFiveMembersComeInPagesAtTheExactEndUntilAnEmptyPageEndsIt) {
    const ListCase &list = GetParam();
    relate(list, "m", 25);
    countRelationPages(list.collection);
    openList(list);
    ASSERT_TRUE(spinUntil([&] { return screen_->grid() && shownLength() == 20; }));
    // Visits and Dislikes add one empty cell after the members, so their grid counts one more.
    const int trailing = list.trailingEmptyCell ? 1 : 0;
    EXPECT_EQ(screen_->grid()->count(), 20 + trailing);

    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return shownLength() == 25; }));
    EXPECT_EQ(screen_->grid()->count(), 25 + trailing);
    EXPECT_EQ(log_.count("load more users: 5"), 1);

    scrollToEnd();
    // The third page comes back empty, is logged as 0 and ends paging.
    ASSERT_TRUE(spinUntil([&] { return log_.count("load more users: 0") == 1; }));
    EXPECT_FALSE(screen_->state().shown().hasMoreUsers);
    // A scroll after the end asks nothing more; it only logs "No more users".
    scrollToEnd();
    settle();
    EXPECT_EQ(log_.count("No more users"), 1);
    // The two next pages are the one with 5 members and the empty one.
    EXPECT_EQ(pages_->nextAscending, 2);
    EXPECT_EQ(shownLength(), 25);
}

TEST_P(EveryListTest, ARelationWhoseMemberIsGoneLeavesTheList) {
    const ListCase &list = GetParam();
    relate(list, "m", 3);
    // The relation to m1 stays, but its member document is gone.
    blockingWait(DocumentDatabase::instance().doc("Users/m1").remove());
    openList(list);
    ASSERT_TRUE(spinUntil([&] { return screen_->grid() != nullptr; }));
    EXPECT_TRUE(spinUntil([&] { return shownLength() == 2; }));
    QStringList members;
    for (int i = 0; i < shownLength(); ++i)
        members.append(screen_->state().memberIdAt(i));
    // Sorted because only which members show is checked, not their order.
    members.sort();
    EXPECT_EQ(members, (QStringList{"m0", "m2"}));
}

// A tap opens the profile as a dialog; closing it reads page 1 again where the list says so, and that
// page lets the list page on again after its end.
TEST_P(EveryListTest, TheProfileDialogRecordsAVisitAndItsCloseReadsPageOneAgain) {
    const ListCase &list = GetParam();
    relate(list, "m", 25);
    countRelationPages(list.collection);
    openList(list);
    ASSERT_TRUE(spinUntil([&] { return screen_->grid() && shownLength() == 20; }));
    scrollToEnd();
    ASSERT_TRUE(spinUntil([&] { return shownLength() == 25; }));
    scrollToEnd();
    // Paging is ended before the tap, so a reload after the profile can be seen to turn it back
    // on.
    ASSERT_TRUE(spinUntil([&] { return !screen_->state().shown().hasMoreUsers; }));
    screen_->grid()->scrollTo(0);

    // After scrolling to the top, built cell 0 holds the first member.
    auto *cell = qobject_cast<MemberCell *>(screen_->grid()->builtCell(0));
    ASSERT_TRUE(spinUntil([&] { return cell->card() && cell->card()->isVisible(); }));
    EXPECT_EQ(cell->card()->pageLabel(), list.pageLabel);
    tap(cell->card());
    ASSERT_NE(waitForTop<ProfileScreen>(), nullptr);
    EXPECT_TRUE(navigator().top().route()->options().isModal());
    // The Visits list already holds 25 visit documents from relate, and lists that record a visit
    // add one, so Visits expects 26, Likes and Dislikes 1 and Blocks 0.
    const int ownVisits = QString(list.collection) == VisitsApi::kCollection ? 25 : 0;
    const qsizetype expectedVisits = ownVisits + (list.recordsVisit ? 1 : 0);
    // Waits for the count, then settles and checks again, so a visit written late still counts.
    spinUntil([&] { return ids(VisitsApi::kCollection).size() == expectedVisits; });
    settle();
    EXPECT_EQ(ids(VisitsApi::kCollection).size(), expectedVisits);

    const int firstPagesBefore = pages_->first;
    // Tapping the barrier closes the modal profile.
    tapBarrier();
    ASSERT_TRUE(spinUntil([&] { return top() == screen_; }));
    if (list.reloadsAfterProfile) {
        ASSERT_TRUE(spinUntil([&] { return pages_->first > firstPagesBefore && shownLength() == 20; }));
    }
    settle();
    // Every list but Visits reads page 1 again exactly once; Visits reads nothing.
    EXPECT_EQ(pages_->first - firstPagesBefore, list.reloadsAfterProfile ? 1 : 0);
    if (list.reloadsAfterProfile) {
        // The reload leaves page 1 of 20 with more to come, so scrolling reaches 25 again.
        EXPECT_EQ(shownLength(), 20);
        EXPECT_TRUE(screen_->state().shown().hasMoreUsers);
        scrollToEnd();
        EXPECT_TRUE(spinUntil([&] { return shownLength() == 25; }));
    } else {
        EXPECT_EQ(shownLength(), 25);
    }
}

// Fields follow ListCase: name, maker, collection, own key, member key, app bar title, header
// title, empty text, page label, trailing empty cell, reloads after profile, records visit.
const ListCase kLists[] = {
    {"Likes", [] { return new ProfileLikesScreen; }, LikesApi::kCollection, LikesApi::kLikedUserId,
     LikesApi::kLikedByUserId, "Likes", "People who liked you", "No likes yet", "matches", false, true, true},
    {"Visits", [] { return new ProfileVisitsScreen; }, VisitsApi::kCollection, VisitsApi::kVisitedUserId,
     VisitsApi::kVisitedByUserId, "Visits", "People who visited you", "No visits yet", "require_vip", true,
     false, true},
    {"Dislikes", [] { return new DislikedProfilesScreen; }, DislikesApi::kCollection,
     DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId, "Disliked profiles",
     "Profiles you rejected", "No disliked profiles", "require_vip", true, true, true},
    {"Blocks", [] { return new BlockedProfilesScreen; }, BlockedUsersApi::kCollection,
     BlockedUsersApi::kBlockedByUserId, BlockedUsersApi::kBlockedUserId, "Blocked profiles",
     "Profiles you blocked", "No blocked profiles", "require_vip", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EveryListTest, ::testing::ValuesIn(kLists), vemora::testing::caseName);

struct ScrollCase {
    const char *name;
    // fromEnd is the offset from the grid's maximum, and asks says whether a next-page query is
    // expected.
    int fromEnd;
    bool asks;
};

class ExactEndTest : public MemberListTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ExactEndTest, OnlyTheExactEndAsksForTheNextPage) {
    // Uses the Visits list; scrolled is called directly with a position and the maximum, bypassing
    // the grid.
    relate(kLists[1], "m", 25);
    countRelationPages(kLists[1].collection);
    openList(kLists[1]);
    ASSERT_TRUE(spinUntil([&] { return screen_->grid() && shownLength() == 20; }));
    const int end = screen_->grid()->maximum();
    screen_->state().scrolled(end + GetParam().fromEnd, end);
    settle();
    // Only a position equal to the maximum asks; one pixel short or one past asks nothing.
    EXPECT_EQ(pages_->nextAscending, GetParam().asks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactEndTest,
                         ::testing::Values(ScrollCase{"OnePixelShort", -1, false},
                                           ScrollCase{"Exact", 0, true},
                                           ScrollCase{"Overscrolled", 1, false}),
                         vemora::testing::caseName);

struct PlaceCase {
    const char *name;
    bool memberGone;
};

class KeptPlaceTest : public MemberListTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // The first card of the grid in view.
    ProfileCard *cardInView() const {
        // Only built cells are searched; the first whose centre lies inside the viewport wins.
        for (QWidget *built : screen_->grid()->builtCells()) {
            auto *cell = qobject_cast<MemberCell *>(built);
            if (cell && cell->card() && cell->card()->isVisible() &&
                screen_->grid()->viewport()->rect().contains(cell->geometry().center()))
                return cell->card();
        }
        return nullptr;
    }
};

// Page 1 read again after a profile closes, or a member who went, redraws the cards but leaves the grid
// where the member had scrolled it.
TEST_P(KeptPlaceTest, TheGridStaysWhereTheMemberLeftIt) {
    // Dislikes reads page 1 again when a profile closes, and 20 relations fill exactly one page.
    const ListCase &dislikes = kLists[2];
    relate(dislikes, "m", 20);
    // The card of m1 is the second last and is built only once the member scrolls down to it.
    if (GetParam().memberGone)
        blockingWait(DocumentDatabase::instance().doc("Users/m1").remove());
    countRelationPages(dislikes.collection);
    openList(dislikes);
    ASSERT_TRUE(spinUntil([&] { return screen_->grid() && shownLength() == 20; }));
    settle();
    // place sits one below the bottom and must be above 0, so a grid reset to its top or its end
    // would differ from it.
    const int place = screen_->grid()->maximum() - 1;
    ASSERT_GT(place, 0);
    screen_->grid()->scrollTo(place);
    if (GetParam().memberGone) {
        // Once m1's card is built the gone member drops out, leaving 19.
        ASSERT_TRUE(spinUntil([&] { return shownLength() == 19; }));
    } else {
        ProfileCard *card = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (card = cardInView()) != nullptr; }));
        tap(card);
        ASSERT_NE(waitForTop<ProfileScreen>(), nullptr);
        const int firstPagesBefore = pages_->first;
        tapBarrier();
        // Waits for the profile to close and for page 1 to be asked again before the position is
        // checked.
        ASSERT_TRUE(spinUntil([&] { return top() == screen_ && pages_->first > firstPagesBefore; }));
    }
    settle();
    ASSERT_NE(screen_->grid(), nullptr);
    // After the redraw the grid must still be at the position the member scrolled to.
    EXPECT_EQ(screen_->grid()->position(), place);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptPlaceTest,
                         ::testing::Values(PlaceCase{"ProfileClosed", false}, PlaceCase{"MemberGone", true}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
