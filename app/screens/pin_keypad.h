#pragma once

#include "app/screens/otp_screen/otp_screen.h"

#include <functional>
#include <QWidget>

// What both PIN screens show: their texts over the phone icon on a gradient of the primary colour. The
// keyboard's digits and Backspace work like the keypad's keys.
struct PinKeypadOptions {
    const char *headingKey;
    const char *subheadingKey;
    OtpValidateCode validateCode;
    bool withBackButton = false;
    std::function<void()> onBackButtonPressed;
};
OtpScreen *pinKeypad(QWidget *context, PinKeypadOptions options);
// The error dialog of a PIN that could not be checked or stored.
void showPinError(QWidget *context);
