#include "app/screens/pin_keypad.h"

#include "app/dialogs/dialogs.h"
#include "app/helpers/app_localizations.h"
#include "app/toolkit/theme.h"
#include "app/widgets/svg_icon.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

constexpr int kHeaderRadius = 50;
constexpr int kPhoneIconSide = 40;

// The header: the phone icon in the primary colour on a white disc.
class PhoneHeaderIcon final : public QWidget {
public:
    explicit PhoneHeaderIcon(const QColor &primary) {
        setFixedSize(2 * kHeaderRadius, 2 * kHeaderRadius);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SvgIcon(QStringLiteral("assets/icons/phone_icon.svg"),
                                      {.width = kPhoneIconSide, .height = kPhoneIconSide, .colour = primary}),
                          0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(rect());
    }
};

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
        .headerIcon = new PhoneHeaderIcon(primary),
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
