#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/splash_screen.h"
#include "app/screens/update_app_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/core/async.h"
#include "tests/splash/splash_fixture.h"

namespace vemora::testing {
namespace {

using namespace std::chrono_literals;

const QString kTimeoutLine = QStringLiteral("\u26A0\uFE0F Splash init timeout \u2014 navigating to SignIn");
constexpr char kLateEmail[] = "late@vemora.example";

// The splash's settings load marks the settings it loaded, so that a test can tell when it has ended.
bool lateSettingsLoaded() {
    try {
        return AppModel::instance().appInfo().appEmail == kLateEmail;
    } catch (const std::logic_error &) {
        return false;
    }
}

class SplashTimeoutTest : public SplashUiTest {
protected:
    void SetUp() override {
        SplashUiTest::SetUp();
        startAppOnSignIn();
        storeSettings({{"app_email", kLateEmail}});
    }

    ManualClock clock_;
};

TEST_F(SplashTimeoutTest, TenSecondsWithoutAResultEndOnSignInAndTheLateResultChangesNothing) {
    // The result, were it in time, would send the member to the PIN setup.
    storeMember(savedMember("u1"));
    storeLogin(kSavedPhone);
    LogCapture log;
    SplashScreen *splash = showSplash(clock_);

    clock_.advance(SplashScreenState::kTimeout - 1ms);
    EXPECT_EQ(top(), splash);
    EXPECT_EQ(log.count(kTimeoutLine), 0);
    clock_.advance(1ms);
    EXPECT_EQ(log.count(kTimeoutLine), 1);
    ASSERT_TRUE(spinUntil([] { return qobject_cast<SignInScreen *>(top()) && navigator().depth() == 1; }));

    ASSERT_TRUE(spinUntil(lateSettingsLoaded));
    settle();
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(navigator().findChildren<VerificationPinSetScreen *>().isEmpty());
    EXPECT_TRUE(log.startingWith("User logged in with phone: ").isEmpty());
}

TEST_F(SplashTimeoutTest, TheTimeOutDoesNothingOnceThePinScreenWasPushed) {
    storeMember(savedMember("u1", {{"user_pin", UserModel::getPinHash("123456")}}));
    storeLogin(kSavedPhone);
    LogCapture log;
    showSplash(clock_);
    ASSERT_TRUE(waitForTop<VerificationPinScreen>());

    clock_.advance(SplashScreenState::kTimeout);
    settle();
    EXPECT_TRUE(qobject_cast<VerificationPinScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 2);
    EXPECT_EQ(log.count(kTimeoutLine), 0);
}

TEST_F(SplashTimeoutTest, TheTimeOutDoesNothingOnceTheSplashHasRouted) {
    LogCapture log;
    showSplash(clock_);
    // No saved login: the splash goes to sign-in on its own.
    ASSERT_TRUE(spinUntil([] { return qobject_cast<SignInScreen *>(top()) && navigator().depth() == 1; }));
    QWidget *signIn = top();

    clock_.advance(SplashScreenState::kTimeout);
    settle();
    EXPECT_EQ(top(), signIn);
    EXPECT_EQ(log.count(kTimeoutLine), 0);
}

class SplashStoreVersionTest : public SplashTimeoutTest, public ::testing::WithParamInterface<int> {};

// The desktop's settings load always yields 1, so a newer store version is handed to the continuation.
TEST_P(SplashStoreVersionTest, ANewerStoreVersionOpensOnlyTheUpdateNotice) {
    LogCapture log;
    SplashScreen *splash = showSplash(clock_);
    toolkit::unawaited(splash->continueWithStoreVersion(GetParam()));
    // Due before the notice replaces the splash, the time-out finds the navigation already started.
    clock_.advance(SplashScreenState::kTimeout);
    ASSERT_TRUE(spinUntil([] { return qobject_cast<UpdateAppScreen *>(top()) && navigator().depth() == 1; }));
    EXPECT_EQ(log.count(QStringLiteral("storeVersion: %1").arg(GetParam())), 1);
    EXPECT_EQ(log.count("Go to update screen"), 1);
    EXPECT_EQ(log.count(kTimeoutLine), 0);

    // The real load, answering 1 without a saved login, would go to sign-in.
    ASSERT_TRUE(spinUntil(lateSettingsLoaded));
    settle();
    EXPECT_TRUE(qobject_cast<UpdateAppScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(NewerVersions, SplashStoreVersionTest, ::testing::Values(2, 5),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace vemora::testing
