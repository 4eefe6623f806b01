#pragma once

#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class UserModel;

// The sign-in flows of SignInScreen. Each press starts its own attempt; failures and cancels are only
// logged, and then, like an account the look-up did not find, leave the screen as it is.
class SignInScreenState : public QObject {
    Q_OBJECT
public:
    // Where an attempt leads: nowhere, the account check of the member found, or the phone-number
    // screen, with the e-mail to link when a Google account matched nobody.
    struct Outcome {
        enum class Next { stay, accountCheck, phoneNumber };
        Next next = Next::stay;
        std::optional<QString> linkEmail;
    };

    explicit SignInScreenState(UserModel &model, QObject *parent = nullptr);

    QCoro::Task<Outcome> signInWithGoogle();
    QCoro::Task<Outcome> signInWithApple();

private:
    UserModel *m_model;
};

// Where a person who is not signed in starts: by phone number, or by a Google account or an Apple ID
// already linked to a member when the settings enable them.
class SignInScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit SignInScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showProviderButtons();
    QCoro::Task<> signIn(QCoro::Task<SignInScreenState::Outcome> attempt);
    // Plain push, so that its back arrow comes back here.
    void openPhoneNumberScreen(std::optional<QString> linkEmail = std::nullopt);

    SignInScreenState *m_state = nullptr;
    QPixmap m_background;
    QAbstractButton *m_appleButton = nullptr;
    QAbstractButton *m_googleButton = nullptr;
};
