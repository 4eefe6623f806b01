#pragma once

#include "app/screens/otp_screen/otp_screen.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace vemora::testing {

// What the member sees of the keypad on the top route.
OtpScreen *keypad();
// Taps the keypad's keys: a digit key for each digit, the backspace key for each '<'.
void typeOnKeypad(const QString &keys);
// The six boxes as the member reads them, '_' for an empty one: "12____".
QString boxes();
bool spinnerShown();
// The back arrow; nullptr when it is not shown.
QAbstractButton *backArrow();
QAbstractButton *headerIcon();
// Escape, to whatever has the keyboard in the window.
void pressEscape();

// The root view with a plain page in place of the splash, so that nothing routes on its own.
class PinScreensTest : public UiTest {
protected:
    void SetUp() override;

    // Pushes `screen` over what is shown; gives it back.
    template <typename Screen> Screen *open(Screen *screen) {
        navigator().push(screen);
        return screen;
    }

    // The page that stands in for the splash.
    QWidget *below_ = nullptr;
};

} // namespace vemora::testing
