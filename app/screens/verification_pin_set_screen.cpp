#include "app/screens/verification_pin_set_screen.h"

#include "app/helpers/app_localizations.h"
#include "app/models/user_model.h"
#include "app/screens/account_check.h"
#include "app/screens/pin_keypad.h"
#include "app/screens/verification_pin_screen.h"
#include "app/toolkit/async.h"

#include <QPointer>
#include <QVBoxLayout>

using vemora::toolkit::unawaited;

namespace {

QString processingText(const QWidget *context) {
    return AppLocalizations::of(context).translate(QStringLiteral("processing"));
}

} // namespace

VerificationPinSetScreenState::VerificationPinSetScreenState(VerificationPinSetScreen *screen)
    : QObject(screen)
    , m_screen(screen)
    , _pr(screen, false) {}

QCoro::Task<std::optional<QString>> VerificationPinSetScreenState::setPIN(QString pin) {
    const QPointer<VerificationPinSetScreenState> alive(this);
    // Closes the progress dialog, then goes on with the screen, unless it has closed meanwhile.
    const auto afterProgress = [alive](void (*next)(QWidget *)) -> UserModel::Callback {
        return [alive, next] {
            if (!alive)
                return;
            alive->_pr.hide();
            next(alive->m_screen);
        };
    };
    const UserModel::Callback onError = afterProgress(&showPinError);
    unawaited(_pr.show(processingText(m_screen)));
    try {
        QCoro::Task<> storing = UserModel::instance().setPIN(pin, onError, afterProgress(&startAccountCheck));
        co_await std::move(storing);
    } catch (...) {
        // Whatever the model could not handle itself must not leave the progress dialog up for ever.
        onError();
        throw;
    }
    co_return std::nullopt;
}

VerificationPinSetScreen::VerificationPinSetScreen(bool canGoBack, QWidget *parent)
    : QWidget(parent)
    , m_canGoBack(canGoBack)
    , m_state(new VerificationPinSetScreenState(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void VerificationPinSetScreen::showEvent(QShowEvent *) {
    if (m_keypad)
        return;
    PinKeypadOptions options{
        .headingKey = "pin_code_setup",
        .subheadingKey = "please_set_your_pin_code",
        .validateCode = [this](QString pin) { return m_state->setPIN(pin); },
        .withBackButton = m_canGoBack,
    };
    // Without a way back this screen is where the member must go on from: pushed over the splash or
    // left alone after sign-up, closing it would strand the member, so its header icon does nothing.
    if (!m_canGoBack)
        options.onBackButtonPressed = [] {};
    m_keypad = pinKeypad(this, std::move(options));
    layout()->addWidget(m_keypad);
    // At once, so that the keypad is there when the route hands out the keyboard.
    m_keypad->show();
}
