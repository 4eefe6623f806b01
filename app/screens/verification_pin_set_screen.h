#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/screens/otp_screen/otp_screen.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Stores a new PIN for the held member under the progress dialog, then starts the account check, which
// replaces every screen, or shows the error dialog.
class VerificationPinSetScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit VerificationPinSetScreen(bool canGoBack, QWidget *parent = nullptr);
    bool canGoBack() const { return m_canGoBack; }
    // Nothing until the screen is first shown.
    OtpScreen *keypad() const { return m_keypad; }

protected:
    void build() override;

private:
    // The keypad's check; yields nothing either way, so that the keypad empties its boxes.
    QCoro::Task<std::optional<QString>> setPIN(QString pin);

    bool m_canGoBack;
    ProgressDialog _pr;
    OtpScreen *m_keypad = nullptr;
};
