/*
 * Tests the home shell as a member sees it: the five-tab bar and its icons, and badges counting
 * unread notices and conversations. They also cover which tab view exists at any time, how a
 * message bar and the tab bar share clicks, and how the member's document feeds UserModel until
 * sign-out. Each test fills the database through the HomeTest helpers, opens the shell, then spins
 * the event loop until the display matches. Tables cover bell counts and selected-tab icons.
 */
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/home_screen.h"
#include "app/screens/home_tab_entry.h"
#include "app/screens/profile_tab/profile_tab.h"
#include "app/screens/sign_in_screen.h"
#include "app/toolkit/theme.h"
#include "app/widgets/svg_icon.h"
#include "tests/home/home_fixture.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

TEST_F(HomeTest, OpensOnDiscoverWithTheFiveTabsInTheirOrder) {
    openHome();

    QStringList labels;
    // findChildren lists the entries in the order they became children, which checks the order in
    // which the bar was built.
    for (HomeTabEntry *shown : home_->findChildren<HomeTabEntry *>())
        labels.append(shown->accessibleName());
    EXPECT_EQ(labels, (QStringList{"Discover", "Friends", "Notifications", "Chats", "Profile"}));
    EXPECT_TRUE(qobject_cast<DiscoverTab *>(home_->currentTab()));
    EXPECT_TRUE(entry("Discover")->isSelected());
    EXPECT_EQ(iconAsset("Discover"), "search_icon");
    EXPECT_EQ(iconAsset("Friends"), "people_icon");
    EXPECT_EQ(iconAsset("Profile"), "user_icon");
}

// What the notices to "me" say about being read, and what the bell shows.
struct BellCase {
    const char *name;
    // Counts of notices stored with n_read false, with n_read true, or with no n_read field; only
    // the first kind is unread.
    int unread;
    int read;
    int withoutReadField;
    // The expected badge text, empty when no badge should show.
    QString shown;
};

class BellBadgeTest : public HomeTest, public ::testing::WithParamInterface<BellCase> {};

TEST_P(BellBadgeTest, CountsTheNoticesThatSayUnread) {
    const BellCase &bell = GetParam();
    // made gives each notice a distinct age of 1, 2, 3… seconds, so no two share a timestamp.
    int made = 0;
    for (int i = 0; i < bell.unread; ++i)
        putNotice(QString("unread%1").arg(i), false, ++made);
    for (int i = 0; i < bell.read; ++i)
        putNotice(QString("read%1").arg(i), true, ++made);
    for (int i = 0; i < bell.withoutReadField; ++i)
        putNotice(QString("bare%1").arg(i), QVariant(), ++made);
    // Someone else's unread notice is not "me"'s.
    blockingWait(DocumentDatabase::instance()
                     .doc("Notifications/other")
                     .set({{"n_receiver_id", "anna"},
                           {"n_read", false},
                           {"timestamp", QVariant::fromValue(cloud::Timestamp{1, 0})}}));

    openHome();

    // An absent badge cannot be waited for, so the test spins a fixed 300 ms and then checks that
    // nothing appeared.
    if (bell.shown.isEmpty()) {
        spinUntil([] { return false; }, 300);
        EXPECT_EQ(badge("Notifications"), "");
    } else {
        EXPECT_TRUE(spinUntil([&] { return badge("Notifications") == bell.shown; }))
            << badge("Notifications").toStdString();
    }
    EXPECT_EQ(iconAsset("Notifications"), "bell_icon");
}

// HundredTwentyInFull requires the full count rather than a capped one. The last two rows show
// that notices lacking n_read are never counted as unread.
INSTANTIATE_TEST_SUITE_P(Notices, BellBadgeTest,
                         ::testing::Values(BellCase{"NoneUnread", 0, 2, 0, ""},
                                           BellCase{"ThreeUnread", 3, 1, 0, "3"},
                                           BellCase{"HundredTwentyInFull", 120, 0, 0, "120"},
                                           BellCase{"WithoutReadFieldNotCounted", 1, 0, 2, "1"},
                                           BellCase{"OnlyWithoutReadField", 0, 0, 2, ""}),
                         vemora::testing::caseName);

TEST_F(HomeTest, TheBellFollowsNoticesAsTheyAreReadAndArrive) {
    putNotice("n1", false);
    openHome();
    ASSERT_TRUE(spinUntil([&] { return badge("Notifications") == "1"; }));

    putNotice("n2", false);
    EXPECT_TRUE(spinUntil([&] { return badge("Notifications") == "2"; }));
    // Once both notices are read, the badge must disappear rather than show 0.
    blockingWait(DocumentDatabase::instance().doc("Notifications/n1").update({{"n_read", true}}));
    blockingWait(DocumentDatabase::instance().doc("Notifications/n2").update({{"n_read", true}}));
    EXPECT_TRUE(spinUntil([&] { return badge("Notifications").isEmpty(); }));
}

TEST_F(HomeTest, SelectingChatsSwapsItsIconAndKeepsItsBadge) {
    putConversation("anna", false);
    // Only anna's conversation is unread, so Chats shows 1.
    putConversation("ben", true);
    openHome();
    ASSERT_TRUE(spinUntil([&] { return badge("Chats") == "1"; }));
    EXPECT_EQ(iconAsset("Chats"), "message_icon");

    selectTab("Chats");

    // Selection swaps in the alternate icon while keeping the badge. The later 200 ms spin checks
    // that the count is not cleared afterwards.
    EXPECT_EQ(iconAsset("Chats"), "message_2_icon");
    EXPECT_EQ(badge("Chats"), "1");
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(badge("Chats"), "1");
    EXPECT_EQ(iconAsset("Discover"), "search_icon");
    EXPECT_FALSE(entry("Discover")->isSelected());
}

// The tabs with a second icon for their selected look.
struct SelectedIconCase {
    const char *name; // the tab's label
    // The icon drawn while selected; Notifications keeps bell_icon.
    const char *icon;
};

class SelectedIconTest : public HomeTest, public ::testing::WithParamInterface<SelectedIconCase> {};

TEST_P(SelectedIconTest, TheSelectedTabShowsItsOwnIconInThePrimaryColour) {
    openHome();
    selectTab(GetParam().name);

    auto *icon = entry(GetParam().name)->findChild<SvgIcon *>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->iconName(), GetParam().icon);
    // Only the selected tab's icon takes the theme's primary colour.
    EXPECT_EQ(icon->colour(), vemora::toolkit::Theme::of(home_).primary);
    EXPECT_NE(entry("Discover")->findChild<SvgIcon *>()->colour(), vemora::toolkit::Theme::of(home_).primary);
}

INSTANTIATE_TEST_SUITE_P(Tabs, SelectedIconTest,
                         ::testing::Values(SelectedIconCase{"Friends", "people_2_icon"},
                                           SelectedIconCase{"Notifications", "bell_icon"},
                                           SelectedIconCase{"Chats", "message_2_icon"},
                                           SelectedIconCase{"Profile", "user_2_icon"}),
                         vemora::testing::caseName);

TEST_F(HomeTest, OnlyTheSelectedTabLivesAndDiscoverLoadsItsFirstPageAgain) {
    placeMembers("w", 3, true);
    countPageRequests();
    openHome();
    // A load reads the first page on either side of the member's place.
    ASSERT_TRUE(spinUntil([&] { return requests_->first == 2; }));
    QPointer<QWidget> discover = home_->currentTab();

    selectTab("Profile");
    // Leaving Discover destroys its view; the QPointer turns null once it is deleted.
    EXPECT_TRUE(spinUntil([&] { return discover.isNull(); }));
    EXPECT_TRUE(qobject_cast<ProfileTab *>(home_->currentTab()));
    EXPECT_EQ(home_->findChildren<DiscoverTab *>().size(), 0);

    selectTab("Discover");
    // Going back builds a new Discover tab, which loads its first pages again, so the count goes
    // from 2 to 4.
    EXPECT_TRUE(spinUntil([&] { return requests_->first == 4; }));
    EXPECT_EQ(home_->findChildren<ProfileTab *>().size(), 0);
    EXPECT_EQ(home_->findChildren<DiscoverTab *>().size(), 1);
}

TEST_F(HomeTest, TappingTheSelectedTabKeepsItsView) {
    countPageRequests();
    openHome();
    ASSERT_TRUE(spinUntil([&] { return requests_->first == 2; }));
    QWidget *discover = home_->currentTab();

    // Tapping the entry that is already selected must neither rebuild the tab nor load again: the
    // same widget and still 2 requests.
    tap(entry("Discover"));
    spinUntil([] { return false; }, 200);

    EXPECT_EQ(home_->currentTab(), discover);
    EXPECT_EQ(requests_->first, 2);
}

// A message bar stands above the tab bar and takes only the clicks on itself.
TEST_F(HomeTest, AMessageBarLeavesTheTabBarToTheMember) {
    openHome();
    showScaffoldMessage("Saved");
    ASSERT_EQ(messageBarText(), "Saved");
    HomeTabEntry *friends = entry("Friends");
    const QWidget *tabBar = friends->parentWidget();
    const QWidget *messageBar = scaffoldMessengerKey.currentState();
    // Waits until the message bar's bottom edge lies above the tab bar's top, both measured in the
    // message bar's parent's coordinates.
    ASSERT_TRUE(spinUntil([&] {
        return messageBar->geometry().bottom() < tabBar->mapTo(messageBar->parentWidget(), QPoint(0, 0)).y();
    }));

    // A real mouse click at the Friends entry's centre, sent to the window, so hit-testing decides
    // which widget receives it.
    QTest::mouseClick(root_->windowHandle(), Qt::LeftButton, {},
                      friends->mapTo(root_.get(), friends->rect().center()));
    EXPECT_TRUE(spinUntil([friends] { return friends->isSelected(); }));
    // The click reached the tab bar and left the message bar showing.
    EXPECT_EQ(messageBarText(), "Saved");
}

TEST_F(HomeTest, TheMemberDocumentReachesTheModelAndItsDeletionChangesNothing) {
    openHome();

    updateMe({{"user_fullname", "Mia Rose Chan"}, {"user_total_visits", qlonglong(7)}});
    ASSERT_TRUE(spinUntil([] { return UserModel::instance().user().userFullname == "Mia Rose Chan"; }));
    EXPECT_EQ(UserModel::instance().user().userTotalVisits, 7);

    // Removing the document leaves the model's last values. The fixed spin gives any listener time
    // to react first.
    blockingWait(DocumentDatabase::instance().doc("Users/me").remove());
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(UserModel::instance().user().userId, "me");
    EXPECT_EQ(UserModel::instance().user().userFullname, "Mia Rose Chan");
    EXPECT_EQ(UserModel::instance().user().userTotalVisits, 7);
}

TEST_F(HomeTest, AfterSignOutTheFormerMembersDocumentNoLongerReachesTheModel) {
    openHome();
    selectTab("Profile");
    QAbstractButton *signOut = pressable(home_, "Sign out");
    ASSERT_TRUE(signOut);
    QPointer<HomeScreen> shell(home_);
    tap(signOut);
    ASSERT_TRUE(onlyPageBecomes<SignInScreen>());
    // The routes that left go at the event loop's next turn, which a test's spinning does not make.
    ASSERT_TRUE(spinUntil([&] {
        // Flushing DeferredDelete events by hand runs the pending deleteLater calls; the loop ends
        // once the former shell is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shell.isNull();
    }));

    // Written after the shell is gone, this change must not reach UserModel, which keeps "Mia
    // Chan".
    updateMe({{"user_fullname", "Someone Else"}});
    spinUntil([] { return false; }, 300);

    EXPECT_EQ(UserModel::instance().user().userFullname, "Mia Chan");
}

} // namespace
} // namespace vemora::testing
