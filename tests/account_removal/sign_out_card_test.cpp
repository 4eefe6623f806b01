/*
 * Tests the sign-out card on the profile tab of the home shell. SetUp pushes the home screen over
 * the first page and opens the Profile tab, so each test starts at depth 2 with the card showing.
 * The tests check the card's three rows, the PIN reset page, the delete confirmation and its
 * dismissal, confirmed deletion opening the deletion page, and sign-out, which waits for its call
 * before replacing the pages.
 */
#include "app/screens/delete_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/widgets/sign_out_button_card.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/account_removal/account_removal_fixture.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The card on the home shell's profile tab, over the program's first page.
class SignOutCardTest : public AccountRemovalTest {
protected:
    void SetUp() override {
        AccountRemovalTest::SetUp();
        openOverFirstPage(new HomeScreen);
        // Depth 2 is the base that the later depth checks build on.
        ASSERT_EQ(navigator().depth(), 2);
        QAbstractButton *profileTab = pressable(top(), "Profile");
        ASSERT_TRUE(profileTab);
        tap(profileTab);
        ASSERT_TRUE(spinUntil([] { return top()->findChild<SignOutButtonCard *>() != nullptr; }));
    }

    // A missing row fails the test but returns only from this helper.
    static void tapRow(const QString &title) {
        QAbstractButton *row = buttonWithText(top(), title);
        ASSERT_TRUE(row) << title.toStdString();
        tap(row);
    }
};

TEST_F(SignOutCardTest, TheProfileTabShowsTheCardsThreeRows) {
    EXPECT_EQ(visibleTexts(top()->findChild<SignOutButtonCard *>()),
              (QStringList{"Reset PIN code", "Delete account", "Sign out"}));
}

TEST_F(SignOutCardTest, PinResetOpensThePinSetupWithItsBackArrowOverThePresentPage) {
    tapRow("Reset PIN code");

    // The PIN setup page is pushed over the home screen, giving a depth of 3.
    ASSERT_EQ(navigator().depth(), 3);
    auto *setup = qobject_cast<VerificationPinSetScreen *>(top());
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->canGoBack());
    navigator().pop();
    EXPECT_TRUE(qobject_cast<HomeScreen *>(top()));
}

TEST_F(SignOutCardTest, TheDeleteRowAsksFirst) {
    tapRow("Delete account");

    ASSERT_EQ(navigator().depth(), 3);
    // The confirmation opens as a dialog route on top, not as a full page.
    EXPECT_EQ(navigator().top().route()->options().kind, toolkit::RouteKind::Dialog);
    EXPECT_EQ(visibleTexts(top()),
              (QStringList{"Delete account ?", "All your profile data will be permanently deleted.", "CANCEL",
                           "DELETE"}));
}

// The ways of leaving the delete dialog without deleting.
struct DialogDismissal {
    const char *name;
    bool tapOutside;
};

class DeleteDialogDismissalTest : public SignOutCardTest,
                                  public ::testing::WithParamInterface<DialogDismissal> {};

TEST_P(DeleteDialogDismissalTest, ChangesNothing) {
    tapRow("Delete account");
    ASSERT_EQ(navigator().depth(), 3);

    if (GetParam().tapOutside)
        tapBarrier();
    else
        tap(buttonWithText(top(), "CANCEL"));

    // After the dialog closes, the false predicate makes this spin run for its full 100 so that
    // any late navigation or deletion can show itself.
    ASSERT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_TRUE(qobject_cast<HomeScreen *>(top()));
    EXPECT_TRUE(memberExists("me"));
    EXPECT_EQ(preferenceText("userLogin"), "+66800000000");
    // No "Profile ..." line means the deletion's first step never started.
    EXPECT_TRUE(log_.startingWith("Profile").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, DeleteDialogDismissalTest,
                         ::testing::Values(DialogDismissal{"Cancel", false},
                                           DialogDismissal{"TapOutside", true}),
                         vemora::testing::caseName);

TEST_F(SignOutCardTest, DeleteOpensTheDeletionPageAsTheOnlyPage) {
    // The deletion waits at its first picture, so that the page can be looked at.
    holdMe(storePicture("uploads/users/profiles/me/photo.jpg"));
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kStorage,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kDelete; }, held);
    tapRow("Delete account");

    tap(buttonWithText(top(), "DELETE"));

    ASSERT_TRUE(onlyPageBecomes<DeleteAccountScreen>());
    // The one delete is held, so the deletion page stays showing.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    EXPECT_EQ(visibleTexts(top()), (QStringList{"Deleting your account...", "Please wait"}));
}

TEST_F(SignOutCardTest, SignOutWaitsForTheSignOutThenLeavesTheSignInScreenAsTheOnlyPage) {
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kAuth,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kSignOut; }, held);

    tapRow("Sign out");

    // Unlike the blocked page, this button keeps the home screen up while the sign-out call is
    // held.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    spinUntil([] { return false; }, 100);
    EXPECT_TRUE(qobject_cast<HomeScreen *>(top()));
    held->release();
    // Once the call is released, the sign-in screen replaces every page.
    ASSERT_TRUE(onlyPageBecomes<SignInScreen>());
    EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin"); }));
    EXPECT_EQ(log_.count("signOut() -> success"), 1);
    EXPECT_TRUE(memberExists("me"));
}

} // namespace
} // namespace vemora::testing
