#pragma once

#include "app/screens/otp_screen/otp_screen_state.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QLayout;

struct OtpScreenOptions {
    QString headingText;
    QString subheadingText;
    // The large icon at the top, also a back control; the keypad takes it over.
    QWidget *headerIcon = nullptr;
    QColor gradientStartColor; // top-left corner
    QColor gradientEndColor;   // bottom-right corner
    OtpValidateCode validateCode;
    OtpCodeAccepted onCodeAccepted;
    bool withBackButton = false;
    // The back action; without one it closes the keypad's own route.
    std::function<void()> onBackButtonPressed;
};

// A full-window entry of a six-digit code on an on-screen numeric keypad, in white over a gradient. It
// knows nothing of what the code is for: its owner checks the code and decides where to go.
class OtpScreen : public QWidget {
    Q_OBJECT
public:
    static OtpScreen *withGradientBackground(OtpScreenOptions options, QWidget *parent = nullptr);

    OtpScreenState &state() const { return *m_state; }
    // The six digit boxes, in slot order.
    const std::array<QLabel *, OtpScreenState::kOtpLength> &getOtpTextWidgetList() const { return m_boxes; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Escape is the back action; digits come only from the keys, so typed ones are not taken.
    void keyPressEvent(QKeyEvent *event) override;

private:
    OtpScreen(OtpScreenOptions options, QWidget *parent);

    void backAction();
    void showState();

    QBoxLayout *_getInputPart();
    QLayout *_getTopRow();
    QLabel *_getTitleText() const;
    QLabel *_getSubtitleText() const;
    QBoxLayout *_getInputField();
    QBoxLayout *_getOtpKeyboard();
    QAbstractButton *_otpKeyboardInputButton(int digit);
    QAbstractButton *_otpKeyboardActionButton();
    static QLabel *_otpTextField();

    // The callbacks have moved on to the state.
    OtpScreenOptions m_options;
    OtpScreenState *m_state;
    std::array<QLabel *, OtpScreenState::kOtpLength> m_boxes{};
    QWidget *m_spinner = nullptr;
};
