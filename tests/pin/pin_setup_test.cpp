/*
 * Tests VerificationPinSetScreen for a held member with no PIN. The constructor flag separates the
 * first PIN after sign-up (false: no back arrow, nothing closes it) from a reset from the settings
 * (true). The tests check the digest written to the member document, where navigation ends, the
 * error and crash reason when a store refuses the PIN, and which back controls close the screen.
 */
#include "app/models/user_model.h"
#include "app/screens/home_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "tests/pin/pin_screens_fixture.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

const QString kMember = QStringLiteral("pin-m2");
// The same three texts the PIN entry shows, here expected when the new PIN cannot be stored.
const QStringList kErrorDialog{"Error", "We were unable to verify your PIN. Please try again.", "OK"};

// A held member without a PIN, as sign-up leaves one.
class PinSetupTest : public PinScreensTest {
protected:
    void SetUp() override {
        PinScreensTest::SetUp();
        // Stored and held before every test. A test that changes member_ afterwards must call
        // putMember again.
        putMember(member_);
        holdMember(member_);
    }

    QVariantMap member_ = memberDocument(kMember, "+66833334444");
};

TEST_F(PinSetupTest, AfterSignUpTheNewPinIsStoredAsItsDigestAndTheLocationStepFollows) {
    auto *screen = new VerificationPinSetScreen(false);
    // The setup is made the only route, as after sign-up, so a depth of 1 later means it was
    // replaced.
    navigator().popToFirstAndReplace(screen);
    EXPECT_EQ(visibleTexts(screen).mid(0, 2),
              QStringList({"Set up your PIN code", "Please choose a 6-digit PIN code"}));
    EXPECT_FALSE(backArrow());

    typeOnKeypad("042424");
    // Right after the sixth digit, before any event spin, the top route shows only the progress
    // text.
    EXPECT_EQ(visibleTexts(top()), QStringList{"Processing..."}) << "the progress dialog is up at once";
    ASSERT_TRUE(spinUntil(&topIsA<UpdateLocationScreen>));
    EXPECT_EQ(navigator().depth(), 1);
    // Polled, because the stored digest may land after navigation has reached the location screen.
    EXPECT_TRUE(
        spinUntil([] { return storedMember(kMember).value("user_pin") == UserModel::getPinHash("042424"); }));
    // Setting a PIN stores no PIN session preference for the member.
    EXPECT_FALSE(preferenceBool("pin_session_" + kMember).has_value());
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

TEST_F(PinSetupTest, APinResetFromTheSettingsEndsAtHomeForAMemberWithALocationChoice) {
    QVariantMap settings = member_["user_settings"].toMap();
    settings["user_hide_location"] = true;
    member_["user_settings"] = settings;
    member_["user_pin"] = UserModel::getPinHash("111111");
    // Stored again because SetUp stored member_ before the location choice and the old PIN 111111
    // were added.
    putMember(member_);
    open(new VerificationPinSetScreen(true));
    EXPECT_TRUE(backArrow());

    typeOnKeypad("222222");
    // With a location choice already stored, the reset skips the location step and ends at home,
    // as the only route.
    ASSERT_TRUE(spinUntil(&topIsA<HomeScreen>));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_EQ(storedMember(kMember).value("user_pin"), UserModel::getPinHash("222222"));
}

// A store that will not take the new PIN: the device's preferences or the member's document.
struct RefusedPinCase {
    const char *name;
    // True refuses updates to the member document; false refuses the device preferences.
    bool refusesTheDocument;
};

class RefusedPinTest : public PinSetupTest, public ::testing::WithParamInterface<RefusedPinCase> {};

TEST_P(RefusedPinTest, APinThatCannotBeStoredClosesTheProgressAndShowsTheError) {
    auto *screen = open(new VerificationPinSetScreen(false));
    GetParam().refusesTheDocument ? refuseUpdates() : refusePreferences();
    typeOnKeypad("123456");
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()) == kErrorDialog; }));
    // Three routes: the page below, the setup and the error dialog. The progress dialog must
    // already be closed.
    EXPECT_EQ(navigator().depth(), 3) << "the page below, the setup and the error; no progress dialog";
    // The failure is also recorded with the crash reason "set_pin". It is polled because it may
    // arrive after the dialog.
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("set_pin"); }));
    EXPECT_FALSE(storedMember(kMember).contains("user_pin"));

    tap(buttonWithText(top(), "OK"));
    EXPECT_EQ(top(), screen);
    // OK clears the boxes, and the next tap fills the first one, so the keypad takes input again.
    EXPECT_EQ(boxes(), "______");
    typeOnKeypad("1");
    EXPECT_EQ(boxes(), "1_____");
}

INSTANTIATE_TEST_SUITE_P(Stores, RefusedPinTest,
                         ::testing::Values(RefusedPinCase{"Preferences", false},
                                           RefusedPinCase{"MemberDocument", true}),
                         vemora::testing::caseName);

struct SetupBackCase {
    const char *name;
    // Passed to the screen's constructor: true for a reset from the settings, false for the first
    // PIN.
    bool canGoBack;
    void (*press)();
    // Whether the press should pop the setup and show the page below.
    bool closes;
};

class PinSetupBackTest : public PinSetupTest, public ::testing::WithParamInterface<SetupBackCase> {};

TEST_P(PinSetupBackTest, OnlyASetupThatCanGoBackCloses) {
    auto *screen = open(new VerificationPinSetScreen(GetParam().canGoBack));
    // The back arrow is shown exactly when the screen can go back.
    EXPECT_EQ(backArrow() != nullptr, GetParam().canGoBack);
    GetParam().press();
    EXPECT_EQ(top() == screen, !GetParam().closes);
    EXPECT_EQ(top() == below_, GetParam().closes);
    // Going back or staying never stores a PIN.
    EXPECT_FALSE(storedMember(kMember).contains("user_pin"));
}

void pressArrow() {
    tap(backArrow());
}
void pressHeader() {
    tap(headerIcon());
}

// A reset closes on the arrow, the header icon or Escape. A first PIN ignores the header and
// Escape. It has no arrow case because backArrow() returns nullptr there.
INSTANTIATE_TEST_SUITE_P(Controls, PinSetupBackTest,
                         ::testing::Values(SetupBackCase{"resetArrow", true, pressArrow, true},
                                           SetupBackCase{"resetHeader", true, pressHeader, true},
                                           SetupBackCase{"resetEscape", true, pressEscape, true},
                                           SetupBackCase{"firstPinHeader", false, pressHeader, false},
                                           SetupBackCase{"firstPinEscape", false, pressEscape, false}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
