/*
 * Helpers that find and drive the OTP keypad on the top route through its widgets, plus the
 * PinScreensTest setup. SetUp starts the app and makes a plain label the only route, and PIN
 * screens are then pushed over it.
 */
#include "tests/pin/pin_screens_fixture.h"

#include "app/widgets/my_circular_progress.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace vemora::testing {

OtpScreen *keypad() {
    // The top route may be the keypad itself or a screen that contains one.
    if (auto *own = qobject_cast<OtpScreen *>(top()))
        return own;
    return top()->findChild<OtpScreen *>();
}

void typeOnKeypad(const QString &keys) {
    for (const QChar key : keys) {
        // '<' taps the key named "otpBackspaceKey"; any other character taps the keypad button
        // whose text is that character.
        QAbstractButton *button = key == u'<' ? keypad()->findChild<QAbstractButton *>("otpBackspaceKey")
                                              : buttonWithText(keypad(), QString(key));
        // A missing key stops typeOnKeypad at once, so the remaining keys are not tapped.
        ASSERT_TRUE(button) << "no key " << key.toLatin1();
        tap(button);
    }
}

QString boxes() {
    QString shown;
    for (const QLabel *box : keypad()->getOtpTextWidgetList())
        shown += box->text().isEmpty() ? QStringLiteral("_") : box->text();
    return shown;
}

bool spinnerShown() {
    return keypad()->findChild<MyCircularProgress *>()->isVisible();
}

QAbstractButton *backArrow() {
    auto *arrow = keypad()->findChild<QAbstractButton *>("otpBackButton");
    // A hidden arrow counts as absent, so callers can test the pointer for whether it is shown.
    return arrow && arrow->isVisible() ? arrow : nullptr;
}

QAbstractButton *headerIcon() {
    return keypad()->findChild<QAbstractButton *>("otpHeaderIcon");
}

void pressEscape() {
    QWidget *focused = top()->window()->focusWidget();
    ASSERT_TRUE(focused);
    QTest::keyClick(focused, Qt::Key_Escape);
}

void PinScreensTest::SetUp() {
    UiTest::SetUp();
    startApp();
    below_ = new QLabel(QStringLiteral("below"));
    // Replaces the whole stack, so the label is the only route beneath any pushed screen.
    navigator().popToFirstAndReplace(below_);
}

} // namespace vemora::testing
