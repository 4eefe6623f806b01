/*
 * Builds the PIN entry shared by both PIN screens on top of OtpScreen: localised texts, the phone
 * icon on a white disc, and a gradient from the primary colour to the same colour at 70 % opacity.
 * A TypedKeys filter on the keypad turns typed digits and Backspace into the same state calls the
 * on-screen keys make. Whether a PIN is right is decided only by the caller's validateCode.
 */
#include "app/screens/pin_keypad.h"

#include "app/dialogs/dialogs.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/theme.h"
#include "app/widgets/icon_disc.h"

#include <QKeyEvent>

using namespace vemora::toolkit;

namespace {

QString translated(const QWidget *context, const char *key) {
    return AppLocalizations::of(context).translate(QString::fromLatin1(key));
}

// A member at a desktop types the code: the digits of the keyboard (its number row or its numeric
// keypad) and Backspace do what the keypad's own keys do.
class TypedKeys final : public QObject {
public:
    explicit TypedKeys(OtpScreen *keypad)
        : QObject(keypad)
        , m_keypad(keypad) {
        // Filters key presses sent to the keypad itself, which takes focus strongly.
        keypad->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shortcuts keep their meaning: Ctrl+1 is no digit.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
            // Qt::Key_0 to Key_9 are consecutive, so Key_7 minus Key_0 gives 7. Numeric-keypad
            // digits have the same key codes, and their keypad modifier is not in the mask above.
            m_keypad->state()._setCurrentDigit(key->key() - Qt::Key_0);
            // Consumed, so OtpScreen::keyPressEvent never sees digits.
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            m_keypad->state().deleteLastDigit();
            return true;
        }
        // Everything else, Escape included, goes on to the keypad's own handler.
        return false;
    }

private:
    OtpScreen *m_keypad;
};

} // namespace

OtpScreen *pinKeypad(QWidget *context, PinKeypadOptions options) {
    QColor primary = Theme::of(context).primary;
    QColor fadedPrimary = primary;
    fadedPrimary.setAlphaF(0.7);
    OtpScreen *keypad = OtpScreen::withGradientBackground({
        .headingText = translated(context, options.headingKey),
        .subheadingText = translated(context, options.subheadingKey),
        .headerIcon = new IconDisc(QStringLiteral("phone_icon"),
                                   {.iconSide = 40, .disc = QColor(Qt::white), .icon = primary}),
        .gradientStartColor = primary,
        .gradientEndColor = fadedPrimary,
        .validateCode = std::move(options.validateCode),
        .onCodeAccepted = [](QWidget *) {},
        .withBackButton = options.withBackButton,
        .onBackButtonPressed = std::move(options.onBackButtonPressed),
    });
    // Parented to the keypad, so it is deleted with it and needs no other reference.
    new TypedKeys(keypad);
    return keypad;
}

void showPinError(QWidget *context) {
    errorDialog(context, translated(context, "we_were_unable_to_verify_your_number"));
}
