/*
 * Drives the phone-number screen through the sign-in fixture: typing and pasting into its field,
 * submitting by CONTINUE or Enter, picking a country code, and where the look-up of a number
 * leads. Each test opens the screen with openPhoneNumberScreen, which leaves sign-in and the
 * phone-number screen on the navigator (depth 2). Member documents stored first with putMember
 * decide the outcome. The result is read from the page type on top and from the navigator depth.
 * Table rows (TypingCase, RouteCase, LookUpFailureCase) feed gtest's parameterised suites and are
 * named by caseName, and PIN digests come from UserModel::getPinHash so that stored and expected
 * digests match.
 */
#include "app/helpers/pin_session_helper.h"
#include "app/main.h"
#include "app/models/user_model.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/phone_number_screen.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/pickers/country_select_dialog.h"
#include "app/toolkit/pickers/dial_code_picker.h"
#include "app/widgets/text_form_field.h"
#include "tests/sign_in/sign_in_fixture.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <functional>

namespace vemora::testing {
namespace {

// Digits the user types; behind the default +1 code they make kPhone, the number that sign-up
// receives when no member is found.
constexpr char kTypedNumber[] = "5551234567";
constexpr char kPhone[] = "+15551234567";
// PIN whose digest memberWithPin stores; the Google-email test must enter exactly this PIN for
// checkPIN to pass.
constexpr char kPin[] = "246810";

using vemora::testing::PrintTo;

// Builds a ready member m1 under kPhone, plus a user_pin digest of kPin, so a look-up of
// kTypedNumber finds a member who has a PIN. The route and failure rows derive their variants from
// it with with and withSettings.
QVariantMap memberWithPin() {
    QVariantMap member = readyMember("m1", kPhone);
    member.insert("user_pin", UserModel::getPinHash(kPin));
    return member;
}

class PhoneNumberScreenTest : public SignInUiTest {
protected:
    // findChild returns the first TextFormField under whatever page is on top, so these helpers
    // only reach the phone field while the phone-number screen is on top.
    static TextFormField *phoneField() { return top()->findChild<TextFormField *>(); }
    // Key clicks and paste go to this QLineEdit, so the field's own filtering runs just as it does
    // for a user.
    static QLineEdit *phoneEditor() { return qobject_cast<QLineEdit *>(phoneField()->editor()); }
    static void type(const QString &keys) { QTest::keyClicks(phoneEditor(), keys); }
    // Looks the button up by its translated CONTINUE label on the top page, then taps it.
    static void pressContinue() { tap(pressable(top(), translate("CONTINUE"))); }
};

TEST_F(PhoneNumberScreenTest, ShowsItsTitleTextsAndTheUnitedStatesCode) {
    openPhoneNumberScreen();
    // Called only for its wait. The Enter test notes that the same call returns once the form is
    // laid out, so visibleTexts below sees every label.
    pressable(top(), translate("CONTINUE"));
    const QStringList texts = visibleTexts(top());
    for (const QString &text : {translate("phone_number"), translate("sign_in_with_phone_number"),
                                translate("enter_your_phone_number_to_continue"), QString("+1")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_EQ(phoneEditor()->placeholderText(), translate("enter_your_number"));
    // The picker starts on region US, which is where the +1 shown above comes from.
    EXPECT_EQ(top()->findChild<toolkit::DialCodePicker *>()->region(), "US");
}

// One typing row: keys go to the editor as key clicks, and kept is the field text expected after
// filtering. For example, "55a5b1c" keeps "5551", and "+15551" keeps "15551" because the plus sign
// is dropped like any other non-digit.
struct TypingCase {
    const char *name;
    const char *keys;
    const char *kept;
};

class PhoneTypingTest : public PhoneNumberScreenTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(PhoneTypingTest, OnlyDigitsAppear) {
    openPhoneNumberScreen();
    type(GetParam().keys);
    EXPECT_EQ(phoneField()->text(), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Keys, PhoneTypingTest,
                         ::testing::Values(TypingCase{"Digits", "0812345678", "0812345678"},
                                           TypingCase{"Letters", "55a5b1c", "5551"},
                                           TypingCase{"PlusSign", "+15551", "15551"},
                                           TypingCase{"Spaces", "555 123 4", "5551234"},
                                           TypingCase{"Punctuation", "(555)-12.3", "555123"}),
                         vemora::testing::caseName);

// Pasting goes through the same filter as typing: "+66 (81) 234-5678" loses its plus, spaces,
// brackets and hyphen, leaving the 11 digits 66812345678.
TEST_F(PhoneNumberScreenTest, PastedCharactersOtherThanDigitsAreDropped) {
    openPhoneNumberScreen();
    QApplication::clipboard()->setText("+66 (81) 234-5678");
    phoneEditor()->paste();
    EXPECT_EQ(phoneField()->text(), "66812345678");
}

TEST_F(PhoneNumberScreenTest, AnEmptyFieldShowsTheErrorAndLooksNothingUp) {
    openPhoneNumberScreen();
    pressContinue();
    EXPECT_EQ(phoneField()->errorText(), translate("please_enter_your_phone_number"));
    // The condition never holds, so this just runs the event loop until its time-out of 100 ends,
    // giving any look-up time to push a page before the checks.
    spinUntil([] { return false; }, 100);
    EXPECT_TRUE(qobject_cast<PhoneNumberScreen *>(top()));
    // Depth 2 is sign-in plus the phone-number screen: neither a new page nor a progress dialog
    // was pushed.
    EXPECT_EQ(navigator().depth(), 2);
}

TEST_F(PhoneNumberScreenTest, OpensWithTheKeyboardInThePhoneNumber) {
    openPhoneNumberScreen();
    // The field takes focus by itself after the screen opens, and spinUntil waits for that rather
    // than checking at once.
    EXPECT_TRUE(spinUntil([] { return phoneEditor()->hasFocus(); }));
    // The keys go to whichever widget has focus, not to the editor directly, which proves the
    // focus is really in the phone field.
    QTest::keyClicks(QApplication::focusWidget(), "5550");
    EXPECT_EQ(phoneEditor()->text(), "5550");
}

TEST_F(PhoneNumberScreenTest, EnterSubmitsTheFormLikeContinue) {
    // A member under another number, so the typed number matches nobody and the submit ends on
    // sign-up.
    putMember(readyMember("m2", "+15550000000"));
    openPhoneNumberScreen();
    pressable(top(), translate("CONTINUE")); // once the form is laid out
    // Return on an empty field gives the same error as pressing CONTINUE.
    QTest::keyClick(phoneEditor(), Qt::Key_Return);
    EXPECT_EQ(phoneField()->errorText(), translate("please_enter_your_phone_number"));

    type(kTypedNumber);
    EXPECT_EQ(phoneField()->errorText(), "") << "the corrected number clears the error";
    // Enter from the keypad (KeypadModifier) submits as well; with a valid number the look-up then
    // runs.
    QTest::keyClick(phoneEditor(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(spinUntil([] { return qobject_cast<SignUpScreen *>(top()) != nullptr; }));
}

// Where a press of CONTINUE with kTypedNumber leads: a page pushed over sign-in and the phone-number
// screen (depth 3), or every page replaced (depth 1).
struct RouteCase {
    const char *name;
    // Builds the single member document that is stored before the screen opens.
    QVariantMap (*storedMember)();
    // When true, a PIN session for m1 is marked active beforehand, which lets a member with a PIN
    // skip the PIN page unless user_always_ask_pin is set.
    bool pinSessionKept;
    // Returns true once the expected page is on top; spinUntil polls it.
    bool (*opened)(QWidget *top);
    int depth;
};

// Returns a copy of member whose user_settings map has key set to value. An invalid
// (default-constructed) QVariant removes the key instead, so withSettings(m, "user_hide_location",
// {}) undoes what readyMember set.
QVariantMap withSettings(QVariantMap member, const char *key, const QVariant &value) {
    QVariantMap settings = member.value("user_settings").toMap();
    if (value.isValid())
        settings.insert(key, value);
    else
        settings.remove(key);
    member.insert("user_settings", settings);
    return member;
}

// Applies the same rule to top-level keys: {} removes key, while any valid value (an empty string
// included) sets it. That is the difference between the MemberWithoutPin and MemberWithEmptyPin
// rows.
QVariantMap with(QVariantMap member, const char *key, const QVariant &value) {
    if (value.isValid())
        member.insert(key, value);
    else
        member.remove(key);
    return member;
}

// NoMember stores only m2, so kPhone finds nobody and sign-up replaces every page. A missing or
// empty PIN pushes the PIN-setting page, whose canGoBack is false when the PIN is missing. A PIN
// without a session pushes the PIN page. An active session runs the account check, which replaces
// every page with home, the blocked page or the location step.
const RouteCase kRoutes[] = {
    {"NoMember", [] { return readyMember("m2", "+15550000000"); }, false,
     [](QWidget *top) {
         auto *signUp = qobject_cast<SignUpScreen *>(top);
         return signUp && signUp->phoneNumber() == kPhone;
     },
     1},
    {"MemberWithoutPin", [] { return with(memberWithPin(), "user_pin", {}); }, false,
     [](QWidget *top) {
         auto *setPin = qobject_cast<VerificationPinSetScreen *>(top);
         return setPin && !setPin->canGoBack();
     },
     3},
    {"MemberWithEmptyPin", [] { return with(memberWithPin(), "user_pin", ""); }, false,
     is<VerificationPinSetScreen>, 3},
    {"PinAsked", memberWithPin, false,
     [](QWidget *top) {
         auto *enterPin = qobject_cast<VerificationPinScreen *>(top);
         // The PIN page must hold the same digest that memberWithPin stored for kPin.
         return enterPin && enterPin->storedPinDigest() == UserModel::getPinHash(kPin);
     },
     3},
    {"PinAlwaysAskedDespiteSession",
     [] { return withSettings(memberWithPin(), "user_always_ask_pin", true); }, true,
     is<VerificationPinScreen>, 3},
    {"SessionActiveReady", memberWithPin, true, is<HomeScreen>, 1},
    {"SessionActiveBlocked", [] { return with(memberWithPin(), "user_status", "blocked"); }, true,
     is<BlockedAccountScreen>, 1},
    {"SessionActiveNoLocationChoice", [] { return withSettings(memberWithPin(), "user_hide_location", {}); },
     true, is<UpdateLocationScreen>, 1},
};

class PhoneRouteTest : public PhoneNumberScreenTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PhoneRouteTest, TheLookUpDecidesThePage) {
    putMember(GetParam().storedMember());
    // Marking the session is asynchronous; blockingWait finishes it before the screen opens, so
    // the look-up sees the session.
    if (GetParam().pinSessionKept)
        blockingWait(PinSessionHelper::markSessionActive("m1"));
    openPhoneNumberScreen();
    type(kTypedNumber);
    pressContinue();
    EXPECT_TRUE(spinUntil([] { return GetParam().opened(top()); }));
    // Depth counts the progress dialog like a page, so the expected depth holds only once the
    // dialog has closed.
    EXPECT_EQ(navigator().depth(), GetParam().depth) << "the progress dialog is closed";
}

INSTANTIATE_TEST_SUITE_P(Members, PhoneRouteTest, ::testing::ValuesIn(kRoutes), vemora::testing::caseName);

TEST_F(PhoneNumberScreenTest, TheChosenCountrysCodeGoesBeforeTheNumberWithItsLeadingZero) {
    openPhoneNumberScreen();
    tap(top()->findChild<toolkit::DialCodePicker *>());
    auto *dialog = waitForTop<toolkit::CountrySelectDialog>();
    ASSERT_TRUE(dialog);
    // Typing into the dialog's search field narrows the list; Thailand must then appear under
    // exactly that name.
    QTest::keyClicks(dialog->findChild<QLineEdit *>(), "thai");
    auto *list = dialog->findChild<QListWidget *>();
    const QListWidgetItem *thailand = list->findItems("Thailand", Qt::MatchExactly).value(0);
    ASSERT_TRUE(thailand);
    // Clicks the centre of the item's rectangle in the viewport, as a user would, rather than
    // selecting it through the model.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(thailand).center());
    // Choosing a country closes the dialog and leaves the phone-number screen on top.
    ASSERT_TRUE(waitForTop<PhoneNumberScreen>());

    type("0812345678");
    pressContinue();
    auto *signUp = waitForTop<SignUpScreen>();
    ASSERT_TRUE(signUp);
    // The leading 0 is kept: +66 followed by all ten typed digits of 0812345678 gives
    // +660812345678.
    EXPECT_EQ(signUp->phoneNumber(), "+660812345678");
}

TEST_F(PhoneNumberScreenTest, TheGoogleEmailIsLinkedOnlyOnceTheRightPinIsEntered) {
    putMember(memberWithPin());
    // Opens the screen carrying the Google email to link, as happens after a Google sign-in that
    // found no member.
    openPhoneNumberScreen(QString(kGoogleEmail));
    type(kTypedNumber);
    pressContinue();
    ASSERT_TRUE(waitForTop<VerificationPinScreen>());
    spinUntil([] { return false; }, 100);
    // Reaching the PIN page alone does not link the email to m1.
    EXPECT_EQ(storedMember("m1").value("user_email"), "");

    UserModel &model = UserModel::instance();
    const QString digest = UserModel::getPinHash(kPin);
    // A wrong PIN fails against the stored digest, and the email stays unlinked even after the
    // loop has run.
    ASSERT_FALSE(blockingWait(model.checkPIN("135790", digest)));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("m1").value("user_email"), "");

    // Only after checkPIN succeeds with kPin does m1's user_email become kGoogleEmail. The write
    // arrives later, so the check polls for it.
    ASSERT_TRUE(blockingWait(model.checkPIN(kPin, digest)));
    EXPECT_TRUE(spinUntil([] { return storedMember("m1").value("user_email") == kGoogleEmail; }));
}

// A look-up that fails closes the progress dialog and says so; the member can try again.
struct LookUpFailureCase {
    const char *name;
    QVariantMap (*storedMember)();
    // When true, the document database refuses every call from the moment the screen is open, so
    // only the look-up fails.
    bool databaseDown;
};

class PhoneLookUpFailureTest : public PhoneNumberScreenTest,
                               public ::testing::WithParamInterface<LookUpFailureCase> {};

TEST_P(PhoneLookUpFailureTest, ClosesTheProgressDialogAndShowsTheErrorBar) {
    putMember(GetParam().storedMember());
    openPhoneNumberScreen();
    // Refusing only after openPhoneNumberScreen lets the start-up and the settings load succeed.
    if (GetParam().databaseDown)
        refuseDocuments();
    type(kTypedNumber);
    pressContinue();
    EXPECT_TRUE(spinUntil([] { return messageBarText() == translate("something_went_wrong_try_again"); }));
    EXPECT_TRUE(qobject_cast<PhoneNumberScreen *>(top()));
    EXPECT_EQ(navigator().depth(), 2) << "no progress dialog is left open";
    toolkit::Messenger *messenger = scaffoldMessengerKey.currentState();
    // The error bar is checked by its colour: pixel (2,2) of the messenger's rendering must equal
    // the given ARGB value.
    EXPECT_EQ(messenger->grab().toImage().pixelColor(2, 2), QColor(0xFFF44336));
    // The failure is shown to the user and is also recorded as exactly one uncaught error.
    EXPECT_EQ(uncaughtErrors_.size(), 1) << "the failure is still recorded";

    // restoreServices puts the database and preferences plugins back. Storing memberWithPin again
    // replaces the second row's unreadable document, so the retry with the same typed number
    // reaches the PIN page.
    restoreServices();
    putMember(memberWithPin());
    pressContinue();
    EXPECT_TRUE(waitForTop<VerificationPinScreen>());
    // Depth 3 is sign-in, the phone-number screen and the pushed PIN page, with no dialog left
    // over from the failed attempt.
    EXPECT_EQ(navigator().depth(), 3);
}

// UnreadableMemberDocument stores user_fullname as a number; the test expects the look-up to fail
// on reading that member even though the database is up.
INSTANTIATE_TEST_SUITE_P(
    Failures, PhoneLookUpFailureTest,
    ::testing::Values(LookUpFailureCase{"DatabaseUnreachable", memberWithPin, true},
                      LookUpFailureCase{"UnreadableMemberDocument",
                                        [] { return with(memberWithPin(), "user_fullname", qlonglong(7)); },
                                        false}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
