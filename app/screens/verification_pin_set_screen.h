#pragma once

#include "app/dialogs/progress_dialog.h"
#include "app/plugins/otp_screen/otp_screen.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

class VerificationPinSetScreen;

// The PIN setup's logic: stores the typed PIN as the held member's new one.
class VerificationPinSetScreenState : public QObject {
    Q_OBJECT
public:
    explicit VerificationPinSetScreenState(VerificationPinSetScreen *screen);

    // The keypad's check: stores the PIN under the progress dialog, then starts the account check,
    // which replaces every screen, or shows the error dialog. Yields nothing either way, so that the
    // keypad empties its boxes.
    QCoro::Task<std::optional<QString>> setPIN(QString pin);

private:
    VerificationPinSetScreen *m_screen;
    ProgressDialog _pr;
};

// Stores a new PIN for the held member.
class VerificationPinSetScreen : public QWidget {
    Q_OBJECT
public:
    explicit VerificationPinSetScreen(bool canGoBack, QWidget *parent = nullptr);
    bool canGoBack() const { return m_canGoBack; }
    VerificationPinSetScreenState &state() const { return *m_state; }
    // Nothing until the screen is first shown.
    OtpScreen *keypad() const { return m_keypad; }

protected:
    // The keypad needs the translations and the theme, found once the screen stands in the tree.
    void showEvent(QShowEvent *event) override;

private:
    bool m_canGoBack;
    VerificationPinSetScreenState *m_state;
    OtpScreen *m_keypad = nullptr;
};
