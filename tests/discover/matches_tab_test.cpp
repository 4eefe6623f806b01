/*
 * Checks member cards in the matches and discover tabs. It covers which screen a tap or a long
 * press opens, the empty matches view, the loading card for a match whose member document is gone,
 * and a match made while the matches tab is open, which shows only in a tab opened afterwards. The
 * fixture stores mia 1 km away and shortens the press-and-hold interval. match writes the document
 * that makes "me" and another member a match.
 */
#include "app/api/matches_api.h"
#include "app/api/visits_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "app/screens/matches/matches_tab.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "app/widgets/loading_card.h"
#include "app/widgets/no_data.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// "mia" is near "me" and the two have matched.
class MemberCardGestureTest : public MemberGridTest {
protected:
    void SetUp() override {
        MemberGridTest::SetUp();
        // A 100 ms press-and-hold interval lets a long press register without a long wait.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(100);
        putMember(nearbyMember("mia", 1));
    }
    static void match(const QString &userId) {
        blockingWait(DocumentDatabase::instance()
                         .doc(QString("Connections/me/Matches/%1").arg(userId))
                         .set({{"timestamp", FieldValue::serverTimestamp()}}));
    }
    // The card of the first member shown by the grid in `tab`, once it has been read.
    template <typename Tab> static ProfileCard *firstCard(Tab *tab, int index) {
        // Returns null when no cell is built at index. A cell that never reads its member yields a
        // null card.
        if (!spinUntil([&] { return tab->grid() && tab->grid()->builtCell(index); }))
            return nullptr;
        auto *cell = qobject_cast<MemberCell *>(tab->grid()->builtCell(index));
        spinUntil([&] { return cell->card() && cell->card()->isVisible(); });
        return cell->card();
    }
    static void longPress(QWidget *card) {
        QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
        // The button stays down until the chat or the profile is on top, so the long press fires
        // before the release.
        spinUntil([] { return topIsA<ChatScreen>() || topIsA<ProfileScreen>(); });
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    }
};

struct GestureCase {
    const char *name;
    bool matchesTab;
    bool longPress;
    bool opensChat;
};

class GestureTest : public MemberCardGestureTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, ATapAndALongPressOpenTheChatOrTheProfileAndRecordNoVisit) {
    const GestureCase &c = GetParam();
    match("mia");
    ProfileCard *card = nullptr;
    if (c.matchesTab) {
        auto *tab = new MatchesTab;
        openOverFirstPage(tab);
        // The matches tab has no leading cell, so its first member is at index 0; in the discover
        // tab it is at 1.
        card = firstCard(tab, 0);
    } else {
        auto *tab = new DiscoverTab;
        openOverFirstPage(tab);
        card = firstCard(tab, 1);
    }
    ASSERT_NE(card, nullptr);
    if (c.longPress)
        longPress(card);
    else
        tap(card);
    if (c.opensChat) {
        ASSERT_NE(waitForTop<ChatScreen>(), nullptr);
        EXPECT_TRUE(visibleTexts(top()).contains("Member mia"));
    } else {
        ASSERT_NE(waitForTop<ProfileScreen>(), nullptr);
        EXPECT_EQ(waitForTop<ProfileScreen>()->state().user().userId, "mia");
    }
    // The 100 ms give any visit write time to land before the Visits collection is checked.
    spinUntil([] { return false; }, 100);
    EXPECT_TRUE(ids(VisitsApi::kCollection).isEmpty());
}

// The discover tab opens the profile on a tap and the chat on a long press; the matches tab does
// the reverse.
INSTANTIATE_TEST_SUITE_P(Cases, GestureTest,
                         ::testing::Values(GestureCase{"DiscoverTap", false, false, false},
                                           GestureCase{"DiscoverLongPress", false, true, true},
                                           GestureCase{"MatchesTap", true, false, true},
                                           GestureCase{"MatchesLongPress", true, true, false}),
                         vemora::testing::caseName);

TEST_F(MemberCardGestureTest, WithoutMatchesTheTabShowsTheHeartAndNoFriend) {
    auto *tab = new MatchesTab;
    openOverFirstPage(tab);
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(tab).contains("No friends yet"); }));
    EXPECT_NE(tab->findChild<NoData *>(), nullptr);
    EXPECT_TRUE(visibleTexts(tab).contains("Friends"));
}

TEST_F(MemberCardGestureTest, AMatchedMemberWhoseDocumentIsGoneKeepsALoadingCard) {
    match("mia");
    // gone has a match but no Users document.
    match("gone");
    auto *tab = new MatchesTab;
    openOverFirstPage(tab);
    ASSERT_TRUE(spinUntil([&] { return tab->grid() && tab->grid()->count() == 2; }));
    ProfileCard *mia = nullptr;
    QWidget *gone = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // The order of the two cells is not assumed: the one with a card is mia, and the other is
        // gone.
        for (int i = 0; i < 2; ++i) {
            auto *cell = qobject_cast<MemberCell *>(tab->grid()->builtCell(i));
            if (cell && cell->card())
                mia = cell->card();
            else if (cell)
                gone = cell;
        }
        return mia && gone;
    }));
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(mia->user().userId, "mia");
    EXPECT_EQ(qobject_cast<MemberCell *>(gone)->card(), nullptr);
    EXPECT_NE(gone->findChild<LoadingCard *>(), nullptr);
}

TEST_F(MemberCardGestureTest, AMatchMadeWhileTheTabIsOpenWaitsForTheTabToOpenAgain) {
    match("mia");
    auto *tab = new MatchesTab;
    openOverFirstPage(tab);
    ASSERT_TRUE(spinUntil([&] { return tab->grid() != nullptr; }));
    putMember(nearbyMember("noa", 2));
    match("noa");
    spinUntil([] { return false; }, 200);
    // The open tab keeps its single member even after noa is matched.
    EXPECT_EQ(tab->grid()->count(), 1);

    auto *again = new MatchesTab;
    // A newly pushed tab reads the matches afresh and finds both.
    navigator().push(again);
    EXPECT_TRUE(spinUntil([&] { return again->grid() && again->grid()->count() == 2; }));
}

} // namespace
} // namespace vemora::testing
