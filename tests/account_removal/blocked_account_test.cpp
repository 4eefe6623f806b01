/*
 * Tests the page shown to a blocked member. It shows the support address from the fixture's
 * settings and a sign-out button. Tapping the button makes the sign-in screen the only page right
 * away, while the sign-out call is held, and the stored login is cleared only once that call is
 * answered.
 */
#include "app/screens/blocked_account_screen.h"
#include "app/screens/sign_in_screen.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/account_removal/account_removal_fixture.h"

namespace vemora::testing {
namespace {

class BlockedAccountTest : public AccountRemovalTest {};

TEST_F(BlockedAccountTest, SaysTheAccountIsBlockedAndWhereToAskForHelp) {
    openAsOnlyPage(new BlockedAccountScreen);
    // The support address shown comes from the settings that the fixture stored.
    EXPECT_EQ(visibleTexts(top()),
              (QStringList{"Oops!", "Your account has been blocked",
                           "Please contact support to reactivate it.", kSupportEmail, "Sign out"}));
}

TEST_F(BlockedAccountTest, SignOutLeavesTheSignInScreenAsTheOnlyPageWhileTheSignOutStillRuns) {
    auto held = std::make_shared<HeldCalls>();
    holdCalls(
        channels::kAuth,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kSignOut; }, held);
    openAsOnlyPage(new BlockedAccountScreen);

    tap(buttonWithText(top(), "Sign out"));

    ASSERT_TRUE(onlyPageBecomes<SignInScreen>());
    // Exactly one sign-out call is waiting, and the page has changed already.
    ASSERT_TRUE(spinUntil([&] { return held->count() == 1; }));
    // The login is kept while the call is held.
    EXPECT_EQ(preferenceText("userLogin"), "+66800000000");

    // `release` answers success without reaching the backend.
    held->release();
    EXPECT_TRUE(spinUntil([] { return !preferenceText("userLogin"); }));
    EXPECT_EQ(log_.count("signOut() -> success"), 1);
    // Signing out leaves the member document in place.
    EXPECT_TRUE(memberExists("me"));
}

} // namespace
} // namespace vemora::testing
