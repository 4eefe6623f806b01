/*
 * Tests the PIN entry screen for a held member whose stored digest is that of "123456". Each test
 * calls holdAndAsk, which stores the member document, holds the member and pushes a
 * VerificationPinScreen over the fixture's plain first page, so the navigator starts two routes
 * deep. Typing on the keypad starts the check. The tests then look at where navigation ends, at
 * the error dialog and at what survives going back. Two parameterized suites vary what happens to
 * the stored document between the look-up and the PIN, and which control goes back.
 */
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "tests/pin/pin_screens_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The member's phone; the back test expects the "userLogin" preference to still hold it.
const QString kPhone = QStringLiteral("+66811112222");
// Title, message and button, in on-screen order. Tests compare them whole against
// visibleTexts(top()), so any extra visible text breaks the match.
const QStringList kWrongPinDialog{"Error", "We were unable to verify your PIN. Please try again.", "OK"};

// Takes the member by value and returns the changed copy, so the caller's map keeps its own
// user_settings.
QVariantMap withLocationChoice(QVariantMap member, bool hide) {
    QVariantMap settings = member["user_settings"].toMap();
    settings["user_hide_location"] = hide;
    member["user_settings"] = settings;
    return member;
}

// The document path is "Users/" plus the member's id, for example "Users/pin-m1".
DocumentReference memberDocumentOf(const QVariantMap &member) {
    return DocumentDatabase::instance().doc("Users/" + member["user_id"].toString());
}

// Overwrites the whole document and blocks until the write finishes, so the PIN typed next is
// checked against the new contents.
void store(const QVariantMap &member) {
    blockingWait(memberDocumentOf(member).set(member));
}

// A held member whose PIN is 123456, asked for it on the PIN entry pushed over the first page.
class PinEntryTest : public PinScreensTest {
protected:
    void SetUp() override {
        PinScreensTest::SetUp();
        // Replaces whatever PIN memberDocument gave with the digest of "123456", before any test
        // stores or shows the member.
        member_["user_pin"] = UserModel::getPinHash("123456");
    }

    // The screen gets the same digest string that was just stored, so typed digits are checked
    // against what the document holds.
    void holdAndAsk() {
        putMember(member_);
        holdMember(member_);
        // open pushes the screen over the first page and returns it, so screen_ can later be
        // compared with top().
        screen_ = open(new VerificationPinScreen(member_["user_pin"].toString()));
    }

    // Starts with a location choice (hide = true). A right PIN with nothing changed therefore ends
    // at home; the "noLocationChoiceYet" case removes the key to reach the location step instead.
    QVariantMap member_ = withLocationChoice(memberDocument("pin-m1", kPhone), true);
    VerificationPinScreen *screen_ = nullptr;
};

TEST_F(PinEntryTest, ShowsThePinTextsWithABackArrow) {
    holdAndAsk();
    // The keypad is found inside the PIN screen rather than being the top route itself.
    EXPECT_TRUE(screen_->isAncestorOf(keypad()));
    const QStringList texts = visibleTexts(screen_);
    // Only the first two visible texts are compared, the title and the prompt.
    EXPECT_EQ(texts.mid(0, 2), QStringList({"PIN code", "Please enter your 6-digit PIN code"}));
    EXPECT_TRUE(backArrow());
    // Six underscores mean all six boxes are empty before any key is tapped.
    EXPECT_EQ(boxes(), "______");
}

struct RightPinCase {
    const char *name;
    // What happens to the member's stored document between the look-up and the PIN.
    std::function<void(const QVariantMap &member)> meanwhile;
    // Polled by spinUntil until it holds, for example topIsA<HomeScreen>.
    bool (*reached)();
};

class RightPinTest : public PinEntryTest, public ::testing::WithParamInterface<RightPinCase> {};

// Whatever the outcome, the destination ends as the only route: it replaces both the first page
// and the PIN entry. No uncaught error may be recorded.
TEST_P(RightPinTest, TheAccountCheckReplacesEveryScreen) {
    holdAndAsk();
    GetParam().meanwhile(member_);
    typeOnKeypad("123456");
    ASSERT_TRUE(spinUntil(GetParam().reached));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(uncaughtErrors_.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RightPinTest,
    ::testing::Values(RightPinCase{"home", [](const QVariantMap &) {}, &topIsA<HomeScreen>},
                      RightPinCase{"blocked",
                                   [](QVariantMap member) {
                                       // The lambda edits its own copy, so only the stored
                                       // document is marked blocked and member_ keeps its status.
                                       member["user_status"] = "blocked";
                                       store(member);
                                   },
                                   &topIsA<BlockedAccountScreen>},
                      RightPinCase{"documentGone",
                                   [](const QVariantMap &member) {
                                       // Deletes the member document outright, so the check finds
                                       // nothing and ends at sign-in.
                                       blockingWait(DocumentDatabase::instance()
                                                        .doc("Users/" + member["user_id"].toString())
                                                        .remove());
                                   },
                                   &topIsA<SignInScreen>},
                      RightPinCase{"noLocationChoiceYet",
                                   [](QVariantMap member) {
                                       // The key is removed rather than set to false. A missing
                                       // choice is the case that leads to the location step.
                                       QVariantMap settings = member["user_settings"].toMap();
                                       settings.remove("user_hide_location");
                                       member["user_settings"] = settings;
                                       store(member);
                                   },
                                   &topIsA<UpdateLocationScreen>}),
    vemora::testing::caseName);

// Ten wrong PINs in a row. Each one shows the dialog, and OK returns to the same screen with the
// boxes cleared. After ten tries the right PIN still works.
TEST_F(PinEntryTest, EachWrongPinShowsTheErrorAndTheMemberMayTryAgain) {
    holdAndAsk();
    for (int attempt = 0; attempt < 10; ++attempt) {
        typeOnKeypad("654321");
        // Streams the attempt index so a failure names which of the ten tries broke.
        ASSERT_TRUE(spinUntil([] { return visibleTexts(top()) == kWrongPinDialog; })) << attempt;
        tap(buttonWithText(top(), "OK"));
        ASSERT_EQ(top(), screen_);
        EXPECT_EQ(boxes(), "______");
    }
    // Depth 2 is the first page plus the PIN entry; no wrong attempt pushes or pops a route.
    EXPECT_EQ(navigator().depth(), 2);
    // No PIN session is stored under "pin_session_" plus the member id while every attempt has
    // failed.
    EXPECT_FALSE(preferenceBool("pin_session_pin-m1").has_value());

    typeOnKeypad("123456");
    EXPECT_TRUE(spinUntil(&topIsA<HomeScreen>));
}

TEST_F(PinEntryTest, APinThatCannotBeCheckedShowsTheErrorInsteadOfSpinning) {
    holdAndAsk();
    // With preferences refused, even the right PIN cannot finish. The test expects the same
    // dialog, a keypad no longer in its checking state, and exactly one uncaught error.
    refusePreferences();
    typeOnKeypad("123456");
    ASSERT_TRUE(spinUntil([] { return visibleTexts(top()) == kWrongPinDialog; }));
    tap(buttonWithText(top(), "OK"));
    EXPECT_EQ(top(), screen_);
    EXPECT_FALSE(keypad()->state().isChecking());
    EXPECT_EQ(boxes(), "______");
    EXPECT_EQ(uncaughtErrors_.size(), 1);
}

struct EntryBackCase {
    const char *name;
    // Any of the three back controls; each is a plain function so it fits in the table.
    void (*press)();
};

class PinEntryBackTest : public PinEntryTest, public ::testing::WithParamInterface<EntryBackCase> {};

TEST_P(PinEntryBackTest, GoesToSignInAloneWithoutSigningOut) {
    holdAndAsk();
    // Two digits are typed first, so going back happens with a half-filled PIN.
    typeOnKeypad("12");
    GetParam().press();
    ASSERT_TRUE(spinUntil(&topIsA<SignInScreen>));
    EXPECT_EQ(navigator().depth(), 1);
    // Going back does not sign out: the user model still holds pin-m1 and the login preference
    // still holds the phone.
    EXPECT_EQ(UserModel::instance().user().userId, "pin-m1");
    EXPECT_EQ(preferenceText("userLogin"), kPhone);
}

INSTANTIATE_TEST_SUITE_P(Controls, PinEntryBackTest,
                         ::testing::Values(EntryBackCase{"arrow", [] { tap(backArrow()); }},
                                           EntryBackCase{"headerIcon", [] { tap(headerIcon()); }},
                                           EntryBackCase{"escape", pressEscape}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
