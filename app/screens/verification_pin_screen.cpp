#include "app/screens/verification_pin_screen.h"

#include "app/models/user_model.h"
#include "app/screens/account_check.h"
#include "app/screens/pin_keypad.h"
#include "app/screens/sign_in_screen.h"
#include "app/toolkit/navigator.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// Runs `step` with the screen when the answer comes, unless the screen has closed in the meantime.
UserModel::Callback whileOpen(QPointer<QWidget> screen, void (*step)(QWidget *)) {
    return [screen, step] {
        if (screen)
            step(screen);
    };
}

} // namespace

VerificationPinScreenState::VerificationPinScreenState(VerificationPinScreen *screen)
    : QObject(screen)
    , m_screen(screen) {}

QCoro::Task<std::optional<QString>> VerificationPinScreenState::validatePin(QString pin) {
    // Only locals after the wait: the screen may have gone back to sign-in meanwhile.
    const QPointer<QWidget> screen(m_screen);
    const QString storedHash = m_screen->storedPinDigest();
    const UserModel::Callback onFail = whileOpen(screen, &showPinError);
    try {
        QCoro::Task<> checking = UserModel::instance().signInWithPIN(whileOpen(screen, &startAccountCheck),
                                                                     pin, onFail, storedHash);
        co_await std::move(checking);
    } catch (...) {
        // The PIN could not be checked (the session could not be stored): the member is told, the
        // failure goes on to be recorded.
        onFail();
        throw;
    }
    co_return std::nullopt;
}

void VerificationPinScreenState::back() {
    Navigator::replaceAllOnNextTurn(m_screen, [] { return new SignInScreen; });
}

VerificationPinScreen::VerificationPinScreen(QString storedPinDigest, QWidget *parent)
    : QWidget(parent)
    , m_storedPinDigest(std::move(storedPinDigest))
    , m_state(new VerificationPinScreenState(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void VerificationPinScreen::showEvent(QShowEvent *) {
    if (m_keypad)
        return;
    m_keypad = pinKeypad(this, {
                                   .headingKey = "pin_code",
                                   .subheadingKey = "please_enter_your_pin_code",
                                   .validateCode = [this](QString pin) { return m_state->validatePin(pin); },
                                   .withBackButton = true,
                                   .onBackButtonPressed = [this] { m_state->back(); },
                               });
    layout()->addWidget(m_keypad);
    // At once, so that the keypad is there when the route hands out the keyboard.
    m_keypad->show();
}
