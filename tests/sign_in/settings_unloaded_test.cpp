#include "app/models/app_model.h"
#include "app/screens/sign_in_screen.h"
#include "tests/sign_in/sign_in_fixture.h"

#include <stdexcept>

namespace vemora::testing {
namespace {

using SettingsUnloadedTest = SignInUiTest;

// As after a start failure or the splash screen's time-out: the settings were never loaded.
TEST_F(SettingsUnloadedTest, SignInShowsBothProviderButtons) {
    ASSERT_THROW(AppModel::instance().appInfo(), std::logic_error);
    startApp();
    navigator().popToFirstAndReplace(new SignInScreen);
    ASSERT_TRUE(waitForTop<SignInScreen>());
    ASSERT_TRUE(pressable(top(), translate("sign_in_with_phone_number")));
    const QStringList texts = visibleTexts(top());
    EXPECT_TRUE(texts.contains(translate("sign_in_with_apple")));
    EXPECT_TRUE(texts.contains(translate("sign_in_with_google")));
}

} // namespace
} // namespace vemora::testing
