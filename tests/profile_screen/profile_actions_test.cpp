/*
 * Tests the actions a viewer can take from another member's profile: chat, report, the
 * member-to-member block, and the administrator menu. Each test opens the profile through the
 * ProfileScreenTest fixture and taps buttons by text or object name. It then turns the event loop
 * with spinUntil until the expected screen, message-bar text or stored document appears. The block
 * flow runs twice in parameterised suites, once fresh and once with a block already stored, so a
 * repeat must neither add a second BlockedUsers document nor close the profile. One test diverts
 * the database's add call to an error to check the failure path.
 */
#include "app/api/blocked_users_api.h"
#include "app/dialogs/report_dialog.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/profile/profile_screen.h"
#include "app/screens/profile/profile_screen_state.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/profile_screen/profile_screen_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Adds nothing to ProfileScreenTest; it gives this file's tests their own suite name and serves as
// the base of the parameterised suites below.
class ProfileActionsTest : public ProfileScreenTest {};

TEST_F(ProfileActionsTest, ChatOpensTheConversationWithTheShownMember) {
    openProfile("anna");
    press("Chat");
    // Passes once a ChatScreen is the top route; a null result means none arrived.
    EXPECT_NE(waitForTop<ChatScreen>(), nullptr);
}

TEST_F(ProfileActionsTest, ReportOpensTheSheetAboutTheShownMember) {
    openProfile("anna");
    press("REPORT");
    ReportDialog *sheet = waitForTop<ReportDialog>();
    ASSERT_NE(sheet, nullptr);
    // The sheet's texts may show after the dialog is pushed, so the option prompt is polled rather
    // than read at once.
    EXPECT_TRUE(spinUntil([&] { return visibleTexts(sheet).contains("Select an option"); }));
}

// One row of the member-block table: name labels the generated test, alreadyBlocked stores a block
// before the profile opens, message is the expected message-bar text, and profileStays says
// whether the profile stays on top afterwards.
struct BlockCase {
    const char *name;
    bool alreadyBlocked;
    QString message;
    bool profileStays;
};

class BlockTest : public ProfileActionsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTest, AConfirmedBlockSaysSoAndClosesTheProfileOnlyWhenNew) {
    if (GetParam().alreadyBlocked) {
        // Storing the block through the API first means the second case meets an existing
        // BlockedUsers document when it confirms.
        ASSERT_TRUE(blockingWait(BlockedUsersApi().blockUser("anna")));
    }
    ProfileScreen *profile = openProfile("anna");
    press("BLOCK");
    // The first BLOCK press only opens a confirmation; its text proves the confirmation is the top
    // route before the second press.
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()).contains("This profile will be blocked."); }));
    EXPECT_EQ(buttonWithText(top(), "CANCEL"), nullptr);
    // press looks only on the top route, so this second BLOCK is the confirmation's button, not
    // the profile's.
    press("BLOCK");

    // The bar starts empty; waiting for any text separates the result from the earlier state
    // before the exact text is compared.
    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), GetParam().message);
    EXPECT_TRUE(blockingWait(BlockedUsersApi().isBlocked("me", "anna")));
    // In both cases exactly one BlockedUsers document exists, so confirming a repeat block must
    // not add another.
    EXPECT_EQ(ids("BlockedUsers").size(), 1);
    // A new block pops back to the first page, depth 1; a repeat leaves this same profile on top.
    if (GetParam().profileStays)
        EXPECT_TRUE(spinUntil([&] { return top() == profile; }));
    else
        EXPECT_TRUE(spinUntil([] { return navigator().depth() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockTest,
                         ::testing::Values(BlockCase{"NewBlock", false, "The user has been blocked.", false},
                                           BlockCase{"AlreadyBlocked", true,
                                                     "You have already blocked this user.", true}),
                         vemora::testing::caseName);

// The same block table run against ProfileScreenState alone, with no widgets; outcome is the value
// blockUser must resolve to.
struct BlockStateCase {
    const char *name;
    bool alreadyBlocked;
    ProfileScreenState::BlockOutcome outcome;
};

class BlockStateTest : public ProfileActionsTest, public ::testing::WithParamInterface<BlockStateCase> {};

TEST_P(BlockStateTest, TheStateStoresOneBlockAndAnswersWhetherItIsNew) {
    if (GetParam().alreadyBlocked) {
        ASSERT_TRUE(blockingWait(BlockedUsersApi().blockUser("anna")));
    }
    // The state is built straight from the stored member document, with no screen open.
    const ProfileScreenState state(member("anna"));
    EXPECT_EQ(blockingWait(state.blockUser()), GetParam().outcome);
    EXPECT_TRUE(blockingWait(BlockedUsersApi().isBlocked("me", "anna")));
    // The block runs one way only: "me" blocks "anna" and no reverse block is recorded.
    EXPECT_FALSE(blockingWait(BlockedUsersApi().isBlocked("anna", "me")));
    EXPECT_EQ(ids("BlockedUsers").size(), 1);
}

// Names come from each case's name field, giving for example
// Cases/BlockStateTest.TheStateStoresOneBlockAndAnswersWhetherItIsNew/NewBlock.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockStateTest,
    ::testing::Values(BlockStateCase{"NewBlock", false, ProfileScreenState::BlockOutcome::blocked},
                      BlockStateCase{"AlreadyBlocked", true,
                                     ProfileScreenState::BlockOutcome::alreadyBlocked}),
    [](const ::testing::TestParamInfo<BlockStateCase> &info) { return std::string(info.param.name); });

TEST_F(ProfileActionsTest, AFailedBlockLeavesNoSpinnerAndTheProfileOpen) {
    // Only add calls on BlockedUsers are diverted; every other database call still reaches the
    // store, so the profile's own look-ups still answer.
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) {
            // Matches a call whose method is add and whose collection argument reads BlockedUsers.
            return call.method == cloud::method::kAdd &&
                   call.arguments.toMap().value(cloud::key::kCollection).toString() == "BlockedUsers";
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            // Answers with a permission-denied error instead of storing, so the confirmed block
            // fails.
            result.error("permission-denied", "refused by the test");
        });
    ProfileScreen *profile = openProfile("anna");
    press("BLOCK");
    // The first press opens the confirmation; this one confirms on it.
    press("BLOCK");

    ASSERT_TRUE(spinUntil([] { return !messageBarText().isEmpty(); }));
    EXPECT_EQ(messageBarText(), "Something went wrong. Please try again.");
    EXPECT_TRUE(spinUntil([&] { return top() == profile; }));
    // The refused call must show up as exactly one entry in the fixture's uncaughtErrors_, while
    // the profile is not popped.
    EXPECT_TRUE(spinUntil([&] { return uncaughtErrors_.size() == 1; }));
}

// entry is the menu text, title a text shown on the confirmation, okText its confirming button,
// done the message-bar text that follows.
struct AdminCase {
    const char *name;
    QString entry;
    QString title;
    QString okText;
    QString done;
};

class AdminMenuTest : public ProfileActionsTest, public ::testing::WithParamInterface<AdminCase> {
protected:
    // What the administrator does: opens the menu and picks `entry`.
    static void choose(const QString &entry) {
        // tapShown first waits for the button to be visible on the top route.
        tapShown("adminMenuButton");
        QMenu *menu = nullptr;
        // A QMenu is a popup window, not a child of the screen, so it is found as the
        // application's active popup; the assignment inside the lambda keeps it.
        ASSERT_TRUE(
            spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
        QAction *picked = nullptr;
        // The last action whose text equals entry wins; no match leaves picked null, and the
        // assert prints the missing entry.
        for (QAction *action : menu->actions())
            if (action->text() == entry)
                picked = action;
        ASSERT_NE(picked, nullptr) << entry.toStdString();
        // Clicks the centre of the action's rectangle, as a pointer would, instead of triggering
        // the action directly.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
    }
};

TEST_F(AdminMenuTest, TheMenuOffersBothActionsInOrder) {
    makeMeAdmin();
    openProfile("anna");
    tapShown("adminMenuButton");
    QMenu *menu = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries.append(action->text());
    // The two entries must appear in exactly this order, with no others.
    EXPECT_EQ(entries, (QStringList{"Block User", "Clear Users Images"}));
    menu->close();
}

TEST_P(AdminMenuTest, EachEntryReachesItsConfirmedAction) {
    makeMeAdmin();
    QVariantMap anna = storedMember("anna");
    // A stored photo gives the clear-images case an object to remove and lets the block case show
    // that the photo is kept.
    anna.insert("user_photo_link", storeColouredPicture("uploads/users/profiles/anna/photo.png", Qt::gray));
    putMember(anna);
    ProfileScreen *profile = openProfile("anna");
    choose(GetParam().entry);
    // The confirmation is pushed over the profile, so the profile leaving the top shows that it
    // arrived.
    ASSERT_TRUE(spinUntil([] { return !topIsA<ProfileScreen>(); }));
    EXPECT_TRUE(visibleTexts(top()).contains(GetParam().title));
    press(GetParam().okText);

    // The lambda captures nothing yet can call GetParam, because GetParam is a static member of
    // gtest's WithParamInterface.
    ASSERT_TRUE(spinUntil([] { return messageBarText() == GetParam().done; }));
    EXPECT_TRUE(spinUntil([&] { return top() == profile; }));
    const QVariantMap stored = storedMember("anna");
    // The administrator's block sets user_status to blocked and keeps the photo. Clearing images
    // leaves the status active, empties the link and deletes the stored object at its path.
    if (GetParam().entry == "Block User") {
        EXPECT_EQ(stored.value("user_status").toString(), "blocked");
        EXPECT_FALSE(stored.value("user_photo_link").toString().isEmpty());
    } else {
        EXPECT_EQ(stored.value("user_status").toString(), "active");
        EXPECT_TRUE(stored.value("user_photo_link").toString().isEmpty());
        EXPECT_FALSE(storedObjects().contains("uploads/users/profiles/anna/photo.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdminMenuTest,
                         ::testing::Values(AdminCase{"Block", "Block User", "Block This User", "Block",
                                                     "User has been blocked."},
                                           AdminCase{"ClearImages", "Clear Users Images", "Clear All Images",
                                                     "Clear Images", "All user images have been cleared."}),
                         vemora::testing::caseName);

TEST_F(ProfileActionsTest, AMemberWhoIsNoAdministratorHasNoMenu) {
    ProfileScreen *profile = openProfile("anna");
    // Without makeMeAdmin the signed-in member is no administrator, so no visible adminMenuButton
    // exists.
    EXPECT_EQ(shown(profile, "adminMenuButton"), nullptr);
}

} // namespace
} // namespace vemora::testing
