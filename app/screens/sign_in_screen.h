#pragma once

#include "app/models/user_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;

// The sign-in flows of SignInScreen. Each press starts its own attempt; failures and cancels are only
// logged, the screen stays as it is.
class SignInScreenState : public QObject {
    Q_OBJECT
public:
    explicit SignInScreenState(QWidget *screen);

    QCoro::Task<> signInWithGoogle();
    QCoro::Task<> signInWithApple();
    // Plain push, so that its back arrow comes back here.
    void openPhoneNumberScreen(std::optional<QString> linkEmail = std::nullopt) const;

private:
    // The look-ups' answers; they do nothing once the screen has gone.
    UserModel::Callback onFound() const;
    UserModel::Callback onNotFound(std::optional<QString> linkEmail) const;

    QWidget *m_screen;
};

// Where a person who is not signed in starts: by phone number, or by a Google account or an Apple ID
// already linked to a member when the settings enable them.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    explicit SignInScreen(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Made once the screen stands in the view tree, where its translations and theme are.
    void build();
    void showProviderButtons();

    SignInScreenState *m_state;
    QPixmap m_background;
    QAbstractButton *m_appleButton = nullptr;
    QAbstractButton *m_googleButton = nullptr;
};
