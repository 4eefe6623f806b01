/*
 * Runs the location step while no member has ever been held, so its update fails: the progress
 * dialog must open and close, the failure message must show, the model's error must reach the
 * uncaught errors, and the step must stay the only page.
 */
#include "app/screens/update_location_screen.h"
#include "tests/splash/splash_fixture.h"

namespace vemora::testing {
namespace {

class UpdateLocationUnheldTest : public SplashUiTest {};

// Alone in its program: until a member has been held, the model has none.
TEST_F(UpdateLocationUnheldTest, AFailedStepClosesTheProgressDialogAndLeavesTheMemberOnTheStep) {
    startAppOnSignIn();
    auto *screen = new UpdateLocationScreen;
    showOnly(screen);
    QList<bool> dialogOnTop;
    QObject::connect(&navigator(), &toolkit::Navigator::stackChanged, screen,
                     [&dialogOnTop] { dialogOnTop.append(navigator().top().route()->options().isModal()); });

    QAbstractButton *choice = pressable(screen, "CONTINUE");
    ASSERT_TRUE(choice);
    tap(choice);
    EXPECT_EQ(dialogOnTop, (QList<bool>{true, false}));
    EXPECT_EQ(messageBarText(), "Something went wrong. Please try again.");
    EXPECT_EQ(uncaughtErrors_, QStringList{"No member is signed in"});
    // Lets any late navigation run before the final stack checks.
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(navigator().depth(), 1);
}

} // namespace
} // namespace vemora::testing
