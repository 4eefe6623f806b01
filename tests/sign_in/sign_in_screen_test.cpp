/*
 * Checks the sign-in screen: which provider buttons the settings document shows, its welcome and
 * terms texts, the phone button and the Enter key, the terms and privacy links, and where Google
 * and Apple sign-in lead. Google sign-in runs against the fixture's loopback peer, whose email
 * decides whether a stored member is found; Apple answers with whatever credential answerApple
 * sets. A found account goes through the account check, which replaces every page (depth 1). An
 * account that belongs to no member pushes the phone-number screen (depth 2). Provider failures
 * are only logged, so those tests compare LogCapture lines and confirm that the screen stays.
 */
#include "app/toolkit/app_localizations.h"
#include "app/models/user_model.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/phone_number_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/widgets/terms_of_service_row.h"
#include "engine/plugin_registry.h"
#include "plugins/apple_sign_in/apple_sign_in_plugin.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "tests/support/table_cases.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>

#include <functional>

namespace vemora::testing {
namespace {

using SignInScreenTest = SignInUiTest;

using vemora::testing::PrintTo;

// One settings row: settings is stored before start, and the two flags give the expected button
// visibility. A switch that is absent counts as on, so SwitchesAbsent shows both buttons.
struct ProviderSwitchCase {
    const char *name;
    QVariantMap settings;
    bool appleShown;
    bool googleShown;
};

class ProviderButtonsTest : public SignInUiTest, public ::testing::WithParamInterface<ProviderSwitchCase> {};

TEST_P(ProviderButtonsTest, TheSettingsDecideOnTheProviderButtons) {
    openSignIn(GetParam().settings);
    // Called for its wait on the phone button, which every row shows, before the texts are read.
    pressable(top(), translate("sign_in_with_phone_number"));
    const QStringList texts = visibleTexts(top());
    EXPECT_TRUE(texts.contains(translate("sign_in_with_phone_number")));
    EXPECT_EQ(texts.contains(translate("sign_in_with_apple")), GetParam().appleShown);
    EXPECT_EQ(texts.contains(translate("sign_in_with_google")), GetParam().googleShown);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ProviderButtonsTest,
    ::testing::Values(
        ProviderSwitchCase{"BothOff", {{"ena_apple_auth", false}, {"ena_google_auth", false}}, false, false},
        ProviderSwitchCase{"SwitchesAbsent", {{"app_email", "help@vemora.example"}}, true, true},
        ProviderSwitchCase{"OnlyApple", {{"ena_apple_auth", true}, {"ena_google_auth", false}}, true, false},
        ProviderSwitchCase{
            "OnlyGoogle", {{"ena_apple_auth", false}, {"ena_google_auth", true}}, false, true}),
    vemora::testing::caseName);

// Settings loaded after the screen is built still change it: the Google button disappears once
// ena_google_auth is false, while Apple's stays because its switch is absent from the new
// settings.
TEST_F(SignInScreenTest, SettingsLoadedMeanwhileChangeTheProviderButtons) {
    openSignIn();
    ASSERT_TRUE(pressable(top(), translate("sign_in_with_google")));
    useSettings({{"ena_google_auth", false}});
    EXPECT_FALSE(visibleTexts(top()).contains(translate("sign_in_with_google")));
    EXPECT_TRUE(visibleTexts(top()).contains(translate("sign_in_with_apple")));
}

TEST_F(SignInScreenTest, ShowsTheWelcomeAndTheTermsLine) {
    openSignIn();
    pressable(top(), translate("sign_in_with_phone_number"));
    const QStringList texts = visibleTexts(top());
    // " | " is the separator between the terms and privacy links and must appear as its own text.
    for (const QString &text :
         {QString("Vemora"), translate("welcome_back"), translate("app_short_description"),
          translate("by_tapping_log_in_you_agree_with_our"), translate("terms_of_service"), QString(" | "),
          translate("privacy_policy")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

TEST_F(SignInScreenTest, ThePhoneButtonOpensThePhoneNumberScreenOnTopWithoutEmail) {
    openSignIn();
    tap(pressable(top(), translate("sign_in_with_phone_number")));
    auto *phone = waitForTop<PhoneNumberScreen>();
    ASSERT_TRUE(phone);
    // Coming from the phone button, the screen has no email to link.
    EXPECT_FALSE(phone->linkEmail());
    EXPECT_EQ(navigator().depth(), 2);
    // The back arrow pops the phone-number screen, returning to depth 1.
    goBack();
    EXPECT_TRUE(waitForTop<SignInScreen>());
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(SignInScreenTest, EnterPressesThePhoneButtonThatHasTheKeyboard) {
    openSignIn();
    QAbstractButton *phoneButton = pressable(top(), translate("sign_in_with_phone_number"));
    // The phone button takes focus on opening; Return on it then acts as a press.
    ASSERT_TRUE(spinUntil([phoneButton] { return phoneButton->hasFocus(); }));
    QTest::keyClick(phoneButton, Qt::Key_Return);
    EXPECT_TRUE(waitForTop<PhoneNumberScreen>());
}

TEST_F(SignInScreenTest, TheTermsRowOpensTheSettingsPages) {
    // The two link targets come from these settings keys.
    openSignIn({{"terms_of_service_url", "https://vemora.example/terms"},
                {"privacy_policy_url", "https://vemora.example/privacy"}});
    // https URLs go to browser_, so the opened links can be compared in order; the handler is
    // removed again before the comparison.
    QDesktopServices::setUrlHandler("https", &browser_, "open");
    auto *row = top()->findChild<TermsOfServiceRow *>();
    ASSERT_TRUE(row);
    pressable(top(), translate("sign_in_with_phone_number"));
    tap(row->termsLink());
    EXPECT_TRUE(spinUntil([this] { return browser_.opened.size() == 1; }));
    tap(row->privacyLink());
    EXPECT_TRUE(spinUntil([this] { return browser_.opened.size() == 2; }));
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(browser_.opened,
              (QList<QUrl>{QUrl("https://vemora.example/terms"), QUrl("https://vemora.example/privacy")}));
    // Opening both pages must raise no uncaught error.
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

// With no privacy_policy_url stored, the launch fails. The test expects "Could not launch url: "
// among the uncaught errors and the sign-in screen still on top.
TEST_F(SignInScreenTest, APageThatCannotBeOpenedReachesTheUncaughtErrorHook) {
    openSignIn();
    auto *row = top()->findChild<TermsOfServiceRow *>();
    pressable(top(), translate("sign_in_with_phone_number"));
    tap(row->privacyLink());
    EXPECT_TRUE(spinUntil([this] { return uncaughtErrors_.contains("Could not launch url: "); }));
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
}

// Google account sign-in.

struct AccountCheckCase {
    const char *name;
    // Edits the member before the Google email is added and the member stored.
    std::function<void(QVariantMap &member)> arrange;
    // Returns true once the page expected from the account check is on top.
    std::function<bool(QWidget *top)> opened;
};

bool isHome(QWidget *screen) {
    return qobject_cast<HomeScreen *>(screen);
}
bool isBlocked(QWidget *screen) {
    return qobject_cast<BlockedAccountScreen *>(screen);
}
bool isLocationStep(QWidget *screen) {
    return qobject_cast<UpdateLocationScreen *>(screen);
}

// NoLocationChoice swaps in a plain memberDocument, which lacks user_hide_location, so the check
// sends the member to the location step.
const AccountCheckCase kAccountChecks[] = {
    {"Ready", [](QVariantMap &) {}, isHome},
    {"Blocked", [](QVariantMap &member) { member.insert("user_status", "blocked"); }, isBlocked},
    {"NoLocationChoice", [](QVariantMap &member) { member = memberDocument("m1", "+15551234567"); },
     isLocationStep},
};

class GoogleFoundTest : public SignInUiTest, public ::testing::WithParamInterface<AccountCheckCase> {};

TEST_P(GoogleFoundTest, TheAccountCheckReplacesEveryPage) {
    QVariantMap member = readyMember("m1");
    GetParam().arrange(member);
    // Added after arrange, so every row's member, including the replaced one, matches the peer's
    // Google account.
    member.insert("user_email", kGoogleEmail);
    putMember(member);
    openSignIn();
    LogCapture log;
    tap(pressable(top(), translate("sign_in_with_google")));
    EXPECT_TRUE(spinUntil([] { return GetParam().opened(top()); }, 10000));
    EXPECT_EQ(navigator().depth(), 1);
    // Exactly one success line names the Google email.
    EXPECT_EQ(log.count(QString("Google Sign-In Success: ") + kGoogleEmail), 1);
    // The account check leaves the user model signed in as m1.
    EXPECT_EQ(UserModel::instance().user().userId, "m1");
}

INSTANTIATE_TEST_SUITE_P(Members, GoogleFoundTest, ::testing::ValuesIn(kAccountChecks),
                         vemora::testing::caseName);

TEST_F(SignInScreenTest, AGoogleAccountOfNoMemberOpensThePhoneNumberScreenCarryingTheEmail) {
    // m1 has no user_email, so the peer's email matches no member.
    putMember(readyMember("m1"));
    openSignIn();
    tap(pressable(top(), translate("sign_in_with_google")));
    auto *phone = waitForTop<PhoneNumberScreen>();
    ASSERT_TRUE(phone);
    // The Google email travels on to the phone-number screen so that it can be linked later.
    EXPECT_EQ(phone->linkEmail(), std::optional<QString>(kGoogleEmail));
    EXPECT_EQ(navigator().depth(), 2);
    goBack();
    EXPECT_TRUE(waitForTop<SignInScreen>());
}

TEST_F(SignInScreenTest, ClosingTheGoogleDialogDoesNothing) {
    // The peer declines, as when the user closes Google's dialog; the browser loads one page and
    // the flow stops there.
    peer_.declines = true;
    openSignIn();
    LogCapture log;
    tap(pressable(top(), translate("sign_in_with_google")));
    ASSERT_TRUE(spinUntil([this] { return browser_.pagesLoaded == 1; }));
    spinUntil([] { return false; }, 200); // the answer's way back to the screen
    // No line starting "Google Sign-In" may appear, neither a success nor a failure.
    EXPECT_TRUE(log.startingWith("Google Sign-In").isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 1);
}

// A failing provider is only logged; the screen stays as it is.
struct ProviderFailureCase {
    // Used as the test name through caseName.
    const char *name;
    // Translation key of the button the test taps.
    const char *button;
    // Runs after sign-in has opened and before the tap, changing how the provider answers.
    std::function<void()> arrange;
    // The provider's lines, in order.
    QStringList logged;
};

class ProviderFailureTest : public SignInUiTest, public ::testing::WithParamInterface<ProviderFailureCase> {};

TEST_P(ProviderFailureTest, IsOnlyLogged) {
    // Someone an empty Apple ID would find.
    QVariantMap member = readyMember("m1");
    member.insert("user_apple_id", "");
    putMember(member);
    openSignIn();
    GetParam().arrange();
    LogCapture log;
    tap(pressable(top(), translate(GetParam().button)));
    // Google lines come first, then Apple lines, so logged must follow that grouping; each row
    // uses one provider, so within a row the order is the log's.
    const auto providerLines = [&log] {
        return log.startingWith("Google Sign-In") + log.startingWith("Apple Sign-In");
    };
    // Waits until as many provider lines as expected have been logged; the 100 spin after it gives
    // any extra line time to show up.
    ASSERT_TRUE(spinUntil([&] { return providerLines().size() == GetParam().logged.size(); }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(providerLines(), GetParam().logged);
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 1);
}

// Registering AppleSignInPlugin again puts its own handler back on the Apple channel; the
// AppleUnavailable row expects it to report not_available here.
void makeAppleUnavailable() {
    engine::PluginRegistry registry;
    AppleSignInPlugin::registerWithRegistrar(registry.registrarForPlugin("AppleSignInPlugin"));
}

// GoogleLookUpFails logs a success, because the Google sign-in itself completes, and then a
// failure from the refused member look-up. AppleCredentialWithoutIdentifier is rejected before any
// look-up, so the member with an empty Apple ID is never found.
INSTANTIATE_TEST_SUITE_P(
    Providers, ProviderFailureTest,
    ::testing::Values(
        ProviderFailureCase{
            "GoogleNotConfigured",
            "sign_in_with_google",
            [] { useGoogleClient({}); },
            {"Google Sign-In Failed: not_configured: Google sign-in is not configured for this build"}},
        ProviderFailureCase{"GoogleLookUpFails",
                            "sign_in_with_google",
                            refuseDocuments,
                            {QString("Google Sign-In Success: ") + kGoogleEmail,
                             "Google Sign-In Failed: unavailable: the database cannot be reached"}},
        ProviderFailureCase{
            "AppleUnavailable",
            "sign_in_with_apple",
            makeAppleUnavailable,
            {"Apple Sign-In Failed: not_available: Sign in with Apple is not available on this platform"}},
        ProviderFailureCase{"AppleCredentialWithoutIdentifier",
                            "sign_in_with_apple",
                            [] {
                                answerApple({{"userIdentifier", ""}, {"email", "m@vemora.example"}});
                            },
                            {"Apple Sign-In Failed: The Apple ID credential has no user identifier"}}),
    vemora::testing::caseName);

// Sign in with Apple.

constexpr char kAppleId[] = "001234.5f6e7d8c9b0a.1234";

// A stored user_apple_id equal to the credential's identifier finds m1, and the account check
// replaces every page with home.
TEST_F(SignInScreenTest, AnAppleIdOfAMemberGoesThroughTheAccountCheck) {
    QVariantMap member = readyMember("m1");
    member.insert("user_apple_id", kAppleId);
    putMember(member);
    answerApple({{"userIdentifier", kAppleId}, {"email", "relay@apple.example"}});
    openSignIn();
    LogCapture log;
    tap(pressable(top(), translate("sign_in_with_apple")));
    EXPECT_TRUE(waitForTop<HomeScreen>());
    EXPECT_EQ(navigator().depth(), 1);
    // The Apple success line names the identifier, not the email.
    EXPECT_EQ(log.count(QString("Apple Sign-In Success: ") + kAppleId), 1);
}

// The credential's email is not carried to the phone-number screen: only Google's email is linked.
TEST_F(SignInScreenTest, AnAppleIdOfNoMemberOpensThePhoneNumberScreenWithoutEmail) {
    putMember(readyMember("m1"));
    answerApple({{"userIdentifier", kAppleId}, {"email", "relay@apple.example"}});
    openSignIn();
    tap(pressable(top(), translate("sign_in_with_apple")));
    auto *phone = waitForTop<PhoneNumberScreen>();
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->linkEmail());
    EXPECT_EQ(navigator().depth(), 2);
}

} // namespace
} // namespace vemora::testing
