/*
 * Checks a typed PIN against the member's stored digest and routes on the answer. build() makes
 * the state object from the provided UserModel and gives the keypad checkPin as its validator.
 * checkPin awaits the state's validatePin, then starts the account check on a right PIN or shows
 * the PIN error on a wrong one. The state is made before the keypad, so any PIN the keypad hands
 * over finds it in place.
 */
#include "app/screens/verification_pin_screen.h"

#include "app/models/user_model.h"
#include "app/screens/pin_keypad.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"

using namespace vemora::toolkit;

VerificationPinScreenState::VerificationPinScreenState(UserModel &model, QString storedPinDigest,
                                                       QObject *parent)
    : QObject(parent)
    , m_model(&model)
    , m_storedPinDigest(std::move(storedPinDigest)) {}

QCoro::Task<bool> VerificationPinScreenState::validatePin(QString pin) {
    return m_model->checkPIN(std::move(pin), m_storedPinDigest);
}

VerificationPinScreen::VerificationPinScreen(QString storedPinDigest, QWidget *parent)
    : Screen(parent)
    , m_storedPinDigest(std::move(storedPinDigest)) {}

void VerificationPinScreen::build() {
    // Parented to the screen, so Qt deletes it together with the screen.
    m_state = new VerificationPinScreenState(Provider::of<UserModel>(this), m_storedPinDigest, this);
    m_keypad = pinKeypad(this, {
                                   .headingKey = "pin_code",
                                   .subheadingKey = "please_enter_your_pin_code",
                                   .validateCode = [this](QString pin) { return checkPin(std::move(pin)); },
                                   .withBackButton = true,
                                   .onBackButtonPressed = [this] { back(); },
                               });
    setPage(m_keypad);
}

QCoro::Task<std::optional<QString>> VerificationPinScreen::checkPin(QString pin) {
    // A ContextClosed raised while the check is awaited is rethrown in its own catch, before the
    // general one, so it never shows the PIN error.
    co_await guardThis(this);
    bool right = false;
    try {
        QCoro::Task<bool> checking = m_state->validatePin(std::move(pin));
        right = co_await std::move(checking);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        // The PIN could not be checked: the member is told, the failure goes on to be recorded.
        showPinError(this);
        throw;
    }
    if (right)
        startAccountCheck(this);
    else
        showPinError(this);
    // Returning nothing for both answers makes the keypad clear its boxes; the routing above is
    // the real result.
    co_return std::nullopt;
}

void VerificationPinScreen::back() {
    Navigator::replaceAllOnNextTurn(this, [] { return new SignInScreen; });
}
