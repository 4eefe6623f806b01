/*
 * Checks the update notice on its own: what it shows and what tapping its store badge does. Each
 * test starts the app on sign-in, then shows a fresh UpdateAppScreen as the only page. The badge
 * test resets the app info first, so the link the badge opens is known, and its launch failure is
 * caught by the fixture instead of failing the test.
 */
#include "app/models/app_model.h"
#include "app/screens/update_app_screen.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/app_logo.h"
#include "tests/splash/splash_fixture.h"

#include <QToolButton>

namespace vemora::testing {
namespace {

class UpdateAppScreenTest : public SplashUiTest {
protected:
    void SetUp() override {
        SplashUiTest::SetUp();
        startAppOnSignIn();
        screen_ = new UpdateAppScreen;
        showOnly(screen_);
    }

    UpdateAppScreen *screen_ = nullptr;
};

TEST_F(UpdateAppScreenTest, TheNoticeSaysANewVersionIsOutAndHasNoWayBack) {
    EXPECT_EQ(visibleTexts(screen_), (QStringList{"Update the app", "Vemora", "A new version is available!",
                                                  "Please install it now to keep using the app.",
                                                  "Don't worry, your data will not be lost.",
                                                  "Click the button below to install it."}));
    EXPECT_TRUE(screen_->findChild<AppLogo *>()->isVisible());
    // The notice must not let the member back to the screen it replaced.
    EXPECT_FALSE(screen_->findChild<AppBar *>()->backButton()->isVisible());
    auto *badge = screen_->findChild<QToolButton *>("storeBadge");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(badge->icon().isNull());
}

TEST_F(UpdateAppScreenTest, TappingTheBadgeStartsTheStoreOpeningWhoseFailureGoesToTheUncaughtErrors) {
    // Defaults here give the empty link that the expected error text ends with.
    AppModel::instance().setAppInfo({});
    tap(screen_->findChild<QToolButton *>("storeBadge"));
    ASSERT_TRUE(spinUntil([this] { return !uncaughtErrors_.isEmpty(); }));
    // The desktop has no store page: its link is empty.
    EXPECT_EQ(uncaughtErrors_, QStringList{"Could not launch url: "});
    // A failed launch navigates nowhere: the notice stays on top.
    EXPECT_EQ(top(), screen_);
}

} // namespace
} // namespace vemora::testing
