#include "app/screens/verification_pin_set_screen.h"

#include "app/models/user_model.h"
#include "app/screens/pin_keypad.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/provider.h"

using namespace vemora::toolkit;

VerificationPinSetScreen::VerificationPinSetScreen(bool canGoBack, QWidget *parent)
    : Screen(parent)
    , m_canGoBack(canGoBack)
    , _pr(this, false) {}

void VerificationPinSetScreen::build() {
    PinKeypadOptions options{
        .headingKey = "pin_code_setup",
        .subheadingKey = "please_set_your_pin_code",
        .validateCode = [this](QString pin) { return setPIN(std::move(pin)); },
        .withBackButton = m_canGoBack,
    };
    // Without a way back this screen is where the member must go on from: pushed over the splash or
    // left alone after sign-up, closing it would strand the member, so its header icon does nothing.
    if (!m_canGoBack)
        options.onBackButtonPressed = [] {};
    m_keypad = pinKeypad(this, std::move(options));
    setPage(m_keypad);
}

QCoro::Task<std::optional<QString>> VerificationPinSetScreen::setPIN(QString pin) {
    co_await guardThis(this);
    unawaited(_pr.show(text("processing")));
    bool stored = false;
    try {
        QCoro::Task<bool> storing = Provider::of<UserModel>(this).storePIN(std::move(pin));
        stored = co_await std::move(storing);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        // Whatever the model could not handle itself must not leave the progress dialog up for ever.
        _pr.hide();
        showPinError(this);
        throw;
    }
    _pr.hide();
    if (stored)
        startAccountCheck(this);
    else
        showPinError(this);
    co_return std::nullopt;
}
