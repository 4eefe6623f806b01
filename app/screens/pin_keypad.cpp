#include "app/screens/pin_keypad.h"

#include "app/dialogs/dialogs.h"
#include "app/helpers/app_localizations.h"
#include "app/toolkit/theme.h"
#include "app/widgets/icon_disc.h"

using namespace vemora::toolkit;

namespace {

QString translated(const QWidget *context, const char *key) {
    return AppLocalizations::of(context).translate(QString::fromLatin1(key));
}

} // namespace

OtpScreen *pinKeypad(QWidget *context, PinKeypadOptions options) {
    QColor primary = Theme::of(context).primary;
    QColor fadedPrimary = primary;
    fadedPrimary.setAlphaF(0.7);
    return OtpScreen::withGradientBackground({
        .headingText = translated(context, options.headingKey),
        .subheadingText = translated(context, options.subheadingKey),
        .headerIcon = new IconDisc(QStringLiteral("assets/icons/phone_icon.svg"),
                                   {.iconSide = 40, .disc = QColor(Qt::white), .icon = primary}),
        .gradientStartColor = primary,
        .gradientEndColor = fadedPrimary,
        .validateCode = std::move(options.validateCode),
        .onCodeAccepted = [](QWidget *) {},
        .withBackButton = options.withBackButton,
        .onBackButtonPressed = std::move(options.onBackButtonPressed),
    });
}

void showPinError(QWidget *context) {
    errorDialog(context, translated(context, "we_were_unable_to_verify_your_number"));
}
