#pragma once

#include "app/plugins/otp_screen/otp_screen.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

class VerificationPinScreen;

// The PIN entry's logic: the typed PIN against the member's stored digest.
class VerificationPinScreenState : public QObject {
    Q_OBJECT
public:
    explicit VerificationPinScreenState(VerificationPinScreen *screen);

    // The keypad's check. A right PIN starts the account check, which replaces every screen; a wrong
    // one shows the error dialog. Yields nothing either way, so that the keypad empties its boxes.
    QCoro::Task<std::optional<QString>> validatePin(QString pin);
    // Back to sign-in. This is no sign-out: the device still names the member, who is asked again at
    // the next start.
    void back();

private:
    VerificationPinScreen *m_screen;
};

// Asks a member found by phone number for the PIN.
class VerificationPinScreen : public QWidget {
    Q_OBJECT
public:
    // `storedPinDigest`: the member's `user_pin`.
    explicit VerificationPinScreen(QString storedPinDigest, QWidget *parent = nullptr);
    const QString &storedPinDigest() const { return m_storedPinDigest; }
    VerificationPinScreenState &state() const { return *m_state; }
    // Nothing until the screen is first shown.
    OtpScreen *keypad() const { return m_keypad; }

protected:
    // The keypad needs the translations and the theme, found once the screen stands in the tree.
    void showEvent(QShowEvent *event) override;

private:
    QString m_storedPinDigest;
    VerificationPinScreenState *m_state;
    OtpScreen *m_keypad = nullptr;
};
