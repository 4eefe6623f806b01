#pragma once

#include "app/screens/otp_screen/otp_screen.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class UserModel;

// The PIN entry's logic: the typed PIN against the member's stored digest.
class VerificationPinScreenState : public QObject {
    Q_OBJECT
public:
    // `storedPinDigest`: the member's `user_pin`.
    VerificationPinScreenState(UserModel &model, QString storedPinDigest, QObject *parent = nullptr);

    // Whether `pin` is the member's; a right one starts the device's PIN session. Fails when the session
    // cannot be stored.
    QCoro::Task<bool> validatePin(QString pin);

private:
    UserModel *m_model;
    QString m_storedPinDigest;
};

// Asks a member found by phone number for the PIN. A right PIN starts the account check, which replaces
// every screen; a wrong one shows the error dialog.
class VerificationPinScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit VerificationPinScreen(QString storedPinDigest, QWidget *parent = nullptr);
    const QString &storedPinDigest() const { return m_storedPinDigest; }
    // Nothing until the screen is first shown.
    OtpScreen *keypad() const { return m_keypad; }

protected:
    void build() override;

private:
    // The keypad's check; yields nothing either way, so that the keypad empties its boxes.
    QCoro::Task<std::optional<QString>> checkPin(QString pin);
    // Back to sign-in. This is no sign-out: the device still names the member, who is asked again at
    // the next start.
    void back();

    QString m_storedPinDigest;
    VerificationPinScreenState *m_state = nullptr;
    OtpScreen *m_keypad = nullptr;
};
