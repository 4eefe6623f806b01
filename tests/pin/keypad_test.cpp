/*
 * Tests the six-box code keypad of the OTP screen and the PIN keypad with an Owner whose check
 * coroutine records each code and answers with a preset value or an exception, at once or after
 * the test fires its gate. Each test opens a screen above below_, enters keys by tapping or by the
 * keyboard, waits with spinUntil for the check to end, and compares the boxes, the codes checked,
 * the accepted callbacks and the log. The entry table is shared by the tap and keyboard suites, so
 * both ways of entering must fill, clear and submit the boxes alike. The back tests check what the
 * header icon, the arrow and Escape do.
 */
#include "app/screens/pin_keypad.h"
#include "app/toolkit/core/wakeup.h"
#include "tests/pin/pin_screens_fixture.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <tuple>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The keypad's owner: records each code it is asked to check and answers as the test says, at once or
// once the test releases it.
class Owner {
public:
    // No answer means the code is accepted and the boxes clear; a non-empty answer is logged as a
    // message and clears them; an empty one leaves the digits in place.
    std::optional<QString> answer;
    // When set, the check throws after recording the code.
    bool fails = false;
    QStringList checked;
    // Filled by onCodeAccepted with the boxes as they read at that moment.
    QStringList boxesWhenAccepted;
    int backPresses = 0;

    // Holds every later check until release().
    void hold() { m_gate = std::make_unique<toolkit::Wakeup>(); }
    void release() { m_gate->fire(); }

    // Each call makes a new header label; onCodeAccepted also checks that it is given the OTP
    // screen itself.
    OtpScreenOptions options(bool withBackButton = false) {
        return {
            .headingText = "Enter the code",
            .subheadingText = "We sent it to you",
            .headerIcon = new QLabel("icon"),
            .gradientStartColor = Qt::darkBlue,
            .gradientEndColor = Qt::blue,
            .validateCode = [this](QString code) { return check(code); },
            .onCodeAccepted =
                [this](QWidget *context) {
                    EXPECT_TRUE(qobject_cast<OtpScreen *>(context));
                    boxesWhenAccepted.append(boxes());
                },
            .withBackButton = withBackButton,
        };
    }
    // The returned action captures this Owner, which as a fixture member lives as long as the
    // screen.
    std::function<void()> countBackPresses() {
        return [this] { ++backPresses; };
    }
    // The same check behind the PIN screens' keypad.
    PinKeypadOptions pinOptions() {
        return {.headingKey = "pin_code",
                .subheadingKey = "please_enter_your_pin_code",
                .validateCode = [this](QString code) { return check(code); }};
    }

private:
    // The code is recorded before the gate, so checked shows it even while the check is held; the
    // exception, when set, comes after the gate.
    QCoro::Task<std::optional<QString>> check(QString code) {
        checked.append(code);
        if (m_gate)
            co_await *m_gate;
        if (fails)
            throw std::runtime_error("the code could not be checked");
        co_return answer;
    }

    std::unique_ptr<toolkit::Wakeup> m_gate;
};

class KeypadTest : public PinScreensTest {
protected:
    OtpScreen *openKeypad(OtpScreenOptions options) {
        return open(OtpScreen::withGradientBackground(std::move(options)));
    }

    Owner owner_;
};

TEST_F(KeypadTest, OpensEmptyWithItsTextsAndKeys) {
    openKeypad(owner_.options());
    // Each underscore is one empty box, six in all.
    EXPECT_EQ(boxes(), "______");
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(visibleTexts(keypad()), QStringList({"icon", "Enter the code", "We sent it to you", "1", "2",
                                                   "3", "4", "5", "6", "7", "8", "9", "0"}));
    EXPECT_TRUE(keypad()->findChild<QAbstractButton *>("otpBackspaceKey")->isVisible());
}

struct EntryCase {
    const char *name;
    QString keys; // digits, and '<' for the backspace key
    QString boxes;
    QStringList checked;
};

// 12<<<3: two digits, three backspaces, the last on empty boxes doing nothing, then 3, giving 3 in
// the first box. 12345<96: the fifth digit is removed, 9 and 6 fill the boxes and the six digits
// are checked. 1234567: the check starts at six digits, so the seventh changes nothing.
const EntryCase kEntries[] = {{"sixDigits", "123456", "123456", {"123456"}},
                              {"leadingZerosStayText", "007890", "007890", {"007890"}},
                              {"fiveDigitsCheckNothing", "98765", "98765_", {}},
                              {"backspaceOnAnEmptyKeypad", "<<", "______", {}},
                              {"backspaceAfterThreeDigits", "123<", "12____", {}},
                              {"backspaceEmptiesFromTheEnd", "12<<<3", "3_____", {}},
                              {"correctedBeforeTheLastDigit", "12345<96", "123496", {"123496"}},
                              {"aSeventhDigitChangesNothing", "1234567", "123456", {"123456"}}};

class KeypadEntryTest : public KeypadTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(KeypadEntryTest, FillsTheBoxesInOrderAndChecksSixDigitsAsText) {
    // An empty answer leaves the digits in place after the check, so the expected boxes are the
    // digits entered.
    owner_.answer = "";
    openKeypad(owner_.options());
    typeOnKeypad(GetParam().keys);
    ASSERT_TRUE(spinUntil([] { return !keypad()->state().isChecking(); }));
    EXPECT_EQ(boxes(), GetParam().boxes);
    EXPECT_EQ(owner_.checked, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeypadEntryTest, ::testing::ValuesIn(kEntries), vemora::testing::caseName);

// Where a member at a desktop types the digits: the keyboard's number row or its numeric keypad.
struct DigitKeys {
    const char *name;
    Qt::KeyboardModifiers modifiers;
};

const DigitKeys kNumberRow{"OnTheNumberRow", Qt::NoModifier};
const DigitKeys kNumericKeypad{"OnTheNumericKeypad", Qt::KeypadModifier};

class PinKeyboardTest : public KeypadTest,
                        public ::testing::WithParamInterface<std::tuple<EntryCase, DigitKeys>> {
protected:
    // Types `keys` on the keyboard: each digit, and Backspace for each '<'.
    static void typeOnKeyboard(const QString &keys, const DigitKeys &digits) {
        // Keys go to the window's focus widget, so the PIN keypad must have taken focus when
        // opened.
        QWidget *focused = top()->window()->focusWidget();
        ASSERT_TRUE(focused);
        for (const QChar key : keys) {
            if (key == u'<')
                QTest::keyClick(focused, Qt::Key_Backspace);
            else
                QTest::keyClick(focused, Qt::Key(Qt::Key_0 + key.digitValue()), digits.modifiers);
        }
    }
};

TEST_P(PinKeyboardTest, TypedDigitsAndBackspaceWorkLikeTheKeys) {
    const auto &[entry, digits] = GetParam();
    owner_.answer = "";
    open(pinKeypad(below_, owner_.pinOptions()));
    typeOnKeyboard(entry.keys, digits);
    ASSERT_TRUE(spinUntil([] { return !keypad()->state().isChecking(); }));
    EXPECT_EQ(boxes(), entry.boxes);
    EXPECT_EQ(owner_.checked, entry.checked);
}

// Every entry is run with both places for the digits; names join the two, as in
// sixDigitsOnTheNumberRow.
INSTANTIATE_TEST_SUITE_P(Keyboard, PinKeyboardTest,
                         ::testing::Combine(::testing::ValuesIn(kEntries),
                                            ::testing::Values(kNumberRow, kNumericKeypad)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Digits held with Ctrl or Alt are shortcuts and must leave the boxes empty.
TEST_F(KeypadTest, ShortcutsAreNoDigitsOnThePinKeypad) {
    open(pinKeypad(below_, owner_.pinOptions()));
    QWidget *focused = top()->window()->focusWidget();
    QTest::keyClick(focused, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(boxes(), "______");
}

// Unlike the PIN keypad, the OTP keypad takes no digits from the keyboard.
TEST_F(KeypadTest, KeyboardDigitsAreNotTaken) {
    openKeypad(owner_.options());
    QTest::keyClicks(top()->window()->focusWidget(), "123456");
    EXPECT_EQ(boxes(), "______");
    EXPECT_TRUE(owner_.checked.isEmpty());
}

// While the check is held, further taps, backspace included, change nothing and start no second
// check. With the answer left unset, the check accepts once released, so the boxes clear and take
// a new digit.
TEST_F(KeypadTest, WhileACheckRunsTheSpinnerShowsAndNoKeyChangesTheDigits) {
    owner_.hold();
    openKeypad(owner_.options());
    typeOnKeypad("123456");
    EXPECT_TRUE(keypad()->state().isChecking());
    EXPECT_TRUE(spinnerShown());

    typeOnKeypad("7<<9");
    EXPECT_EQ(boxes(), "123456");
    EXPECT_EQ(owner_.checked, QStringList{"123456"});

    owner_.release();
    ASSERT_TRUE(spinUntil([] { return !keypad()->state().isChecking(); }));
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(boxes(), "______");
    typeOnKeypad("4");
    EXPECT_EQ(boxes(), "4_____");
}

struct ResultCase {
    const char *name;
    std::optional<QString> answer;
    QStringList boxesWhenAccepted; // the boxes each time the code was accepted
    QStringList logged;
    QString boxesAfter;
};

class KeypadResultTest : public KeypadTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(KeypadResultTest, TheCheckDecidesWhatFollows) {
    // The capture starts before the screen opens, so every message the check leads to is caught.
    LogCapture log;
    owner_.answer = GetParam().answer;
    openKeypad(owner_.options());
    typeOnKeypad("120589");
    ASSERT_TRUE(spinUntil([] { return !keypad()->state().isChecking(); }));
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(owner_.boxesWhenAccepted, GetParam().boxesWhenAccepted);
    EXPECT_EQ(log.startingWith("otp msg: "), GetParam().logged);
    EXPECT_EQ(boxes(), GetParam().boxesAfter);
    // In every outcome the keypad's state keeps 9, the last digit typed, as its current digit.
    EXPECT_EQ(keypad()->state().currentDigit(), 9);
}

// Accepted clears the boxes and calls onCodeAccepted once; a message is logged and clears them; an
// empty answer neither logs nor clears.
INSTANTIATE_TEST_SUITE_P(
    Results, KeypadResultTest,
    ::testing::Values(ResultCase{"accepted", std::nullopt, {"120589"}, {}, "______"},
                      ResultCase{"message", "Wrong code", {}, {"otp msg: Wrong code"}, "______"},
                      ResultCase{"emptyMessageKeepsTheDigits", "", {}, {}, "120589"}),
    vemora::testing::caseName);

// The thrown error clears the boxes, is reported through uncaughtErrors_, and skips
// onCodeAccepted; the keypad then takes digits again.
TEST_F(KeypadTest, AFailedCheckFreesTheKeypadAndIsReported) {
    owner_.fails = true;
    openKeypad(owner_.options());
    typeOnKeypad("123456");
    ASSERT_TRUE(spinUntil([] { return !keypad()->state().isChecking(); }));
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(boxes(), "______");
    EXPECT_EQ(uncaughtErrors_, QStringList{"the code could not be checked"});
    EXPECT_TRUE(owner_.boxesWhenAccepted.isEmpty());
    typeOnKeypad("5");
    EXPECT_EQ(boxes(), "5_____");
}

struct BackCase {
    const char *name;
    bool withBackButton;
    std::function<void()> (Owner::*makeBackAction)(); // nullptr: the default back action
    std::function<void(KeypadTest &)> press;
    int backPresses;
    bool keypadStays;
};

class KeypadBackTest : public KeypadTest, public ::testing::WithParamInterface<BackCase> {
public:
    // Static so a case's press can point to them; each uses the fixture's helpers to reach the
    // control.
    static void pressHeader(KeypadTest &) { tap(headerIcon()); }
    static void pressArrow(KeypadTest &) {
        ASSERT_TRUE(backArrow());
        tap(backArrow());
    }
    static void pressEscape(KeypadTest &) { vemora::testing::pressEscape(); }
};

TEST_P(KeypadBackTest, HeaderIconArrowAndEscapeRunTheBackAction) {
    OtpScreenOptions options = owner_.options(GetParam().withBackButton);
    // Only set when the case gives a maker; otherwise the screen keeps its default, which closes
    // its own route and leaves below_ on top.
    if (GetParam().makeBackAction)
        options.onBackButtonPressed = (owner_.*GetParam().makeBackAction)();
    OtpScreen *shown = openKeypad(std::move(options));
    EXPECT_EQ(backArrow() != nullptr, GetParam().withBackButton);

    GetParam().press(*this);
    EXPECT_EQ(owner_.backPresses, GetParam().backPresses);
    EXPECT_EQ(top() == shown, GetParam().keypadStays);
    EXPECT_EQ(top() == below_, !GetParam().keypadStays);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeypadBackTest,
    ::testing::Values(
        BackCase{"headerWithoutArrow", false, &Owner::countBackPresses, KeypadBackTest::pressHeader, 1, true},
        BackCase{"headerWithArrow", true, &Owner::countBackPresses, KeypadBackTest::pressHeader, 1, true},
        BackCase{"arrow", true, &Owner::countBackPresses, KeypadBackTest::pressArrow, 1, true},
        BackCase{"escape", false, &Owner::countBackPresses, KeypadBackTest::pressEscape, 1, true},
        BackCase{"headerClosesOwnRoute", false, nullptr, KeypadBackTest::pressHeader, 0, false},
        BackCase{"arrowClosesOwnRoute", true, nullptr, KeypadBackTest::pressArrow, 0, false},
        BackCase{"escapeClosesOwnRoute", true, nullptr, KeypadBackTest::pressEscape, 0, false}),
    vemora::testing::caseName);

// The screen is made the navigator's only route; the default back action then leaves it in place
// after both a header tap and Escape.
TEST_F(KeypadTest, TheDefaultBackActionKeepsTheOnlyScreen) {
    OtpScreen *only = OtpScreen::withGradientBackground(owner_.options());
    navigator().popToFirstAndReplace(only);
    tap(headerIcon());
    pressEscape();
    EXPECT_EQ(top(), only);
    EXPECT_EQ(navigator().depth(), 1);
}

} // namespace
} // namespace vemora::testing
