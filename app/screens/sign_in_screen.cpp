#include "app/screens/sign_in_screen.h"

#include "app/datas/app_info.h"
#include "app/helpers/app_helper.h"
#include "app/helpers/app_localizations.h"
#include "app/models/app_model.h"
#include "app/platform/apple_sign_in.h"
#include "app/platform/document_database.h"
#include "app/platform/google_sign_in.h"
#include "app/screens/account_check.h"
#include "app/screens/phone_number_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/assets.h"
#include "app/widgets/default_button.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/terms_of_service_row.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace vemora::toolkit;

namespace {

// The texts over the background picture.
const QColor kWhite(Qt::white);

constexpr int kProviderIconSide = 24;

void pushPhoneNumberScreen(QWidget *screen, std::optional<QString> linkEmail) {
    Navigator::of(screen).push(new PhoneNumberScreen(std::move(linkEmail)));
}

// The settings decide on the provider buttons. Sign-in after a start failure or time-out can come before
// they were ever loaded; their own defaults apply then.
AppInfo providerSettings(const QWidget *context) {
    try {
        return Provider::of<AppModel>(context).appInfo();
    } catch (const std::logic_error &) {
        return AppInfo{};
    }
}

QPixmap iconCanvas(qreal ratio) {
    QPixmap pixmap(QSize(kProviderIconSide, kProviderIconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An apple with a bite out of its right side and a leaf above, in white.
QPixmap appleLogo(qreal ratio) {
    QPixmap pixmap = iconCanvas(ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath left;
    left.addEllipse(QRectF(3, 7, 10, 15));
    QPainterPath right;
    right.addEllipse(QRectF(11, 7, 10, 15));
    QPainterPath bite;
    bite.addEllipse(QRectF(17.5, 9, 7, 7));
    QPainterPath leaf;
    leaf.addEllipse(QRectF(-3, -1.5, 6, 3));
    QTransform leafPlace;
    leafPlace.translate(14, 3.5);
    leafPlace.rotate(-50);
    painter.fillPath(left.united(right).subtracted(bite), Qt::white);
    painter.fillPath(leafPlace.map(leaf), Qt::white);
    return pixmap;
}

// A white circle holding a bold blue "G".
QPixmap googleLogo(qreal ratio) {
    QPixmap pixmap = iconCanvas(ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const QRectF circle(0, 0, kProviderIconSide, kProviderIconSide);
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xFF4285F4));
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("G"));
    return pixmap;
}

struct ProviderLook {
    QColor background;
    QColor text;
    QString border;
};

QPushButton *providerButton(const QString &label, const QPixmap &icon, const ProviderLook &look) {
    auto *button = new QPushButton(label);
    button->setFixedHeight(50);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(icon);
    button->setIconSize(QSize(kProviderIconSide, kProviderIconSide));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 4px;"
                       " font-size: 16px; font-weight: 500; padding: 0px 16px; }")
            .arg(look.background.name(QColor::HexArgb), look.text.name(QColor::HexArgb), look.border));
    return button;
}

} // namespace

SignInScreenState::SignInScreenState(QWidget *screen)
    : QObject(screen)
    , m_screen(screen) {}

QCoro::Task<> SignInScreenState::signInWithGoogle() {
    try {
        auto signingIn = GoogleSignIn::signIn();
        auto signedIn = within(this, std::move(signingIn));
        const std::optional<GoogleAccount> account = co_await std::move(signedIn);
        // The member closed the dialog without choosing an account.
        if (!account)
            co_return;
        qDebug().noquote() << "Google Sign-In Success: " + account->email;
        auto lookingUp =
            UserModel::instance().getUserByEmail(account->email, onFound(), onNotFound(account->email));
        co_await std::move(lookingUp);
    } catch (const ContextClosed &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Google Sign-In Failed: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<> SignInScreenState::signInWithApple() {
    try {
        auto asking = AppleSignIn::getAppleIdCredential();
        auto answered = within(this, std::move(asking));
        const AppleIdCredential credential = co_await std::move(answered);
        // Without the identifier there is no Apple ID to look for.
        if (credential.userIdentifier.isEmpty())
            throw std::runtime_error("The Apple ID credential has no user identifier");
        qDebug().noquote() << "Apple Sign-In Success: " + credential.userIdentifier;
        auto lookingUp = UserModel::instance().getUserByAppleID(credential.userIdentifier, onFound(),
                                                                onNotFound(std::nullopt));
        co_await std::move(lookingUp);
    } catch (const ContextClosed &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Apple Sign-In Failed: " + QString::fromUtf8(error.what());
    }
}

void SignInScreenState::openPhoneNumberScreen(std::optional<QString> linkEmail) const {
    pushPhoneNumberScreen(m_screen, std::move(linkEmail));
}

UserModel::Callback SignInScreenState::onFound() const {
    return [screen = QPointer<QWidget>(m_screen)] {
        if (screen)
            startAccountCheck(screen);
    };
}

UserModel::Callback SignInScreenState::onNotFound(std::optional<QString> linkEmail) const {
    return [screen = QPointer<QWidget>(m_screen), linkEmail = std::move(linkEmail)] {
        if (screen)
            pushPhoneNumberScreen(screen, linkEmail);
    };
}

SignInScreen::SignInScreen(QWidget *parent)
    : QWidget(parent)
    , m_state(new SignInScreenState(this))
    , m_background(Assets::path(QStringLiteral("assets/images/background_image.jpg"))) {}

void SignInScreen::showEvent(QShowEvent *) {
    if (!layout())
        build();
}

void SignInScreen::build() {
    const AppLocalizations &texts = AppLocalizations::of(this);
    const auto text = [&texts](const char *key) { return texts.translate(QString::fromLatin1(key)); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addStretch();
    column->addWidget(new AppLogo);
    column->addWidget(centredText(QStringLiteral("Vemora"), 22, QFont::Bold, kWhite));
    column->addWidget(centredText(text("welcome_back"), 18, QFont::Normal, kWhite));
    column->addWidget(centredText(text("app_short_description"), 18, QFont::Normal, kWhite));
    column->addSpacing(20);
    column->addWidget(
        new DefaultButton(styledText(text("sign_in_with_phone_number"), 18, QFont::Normal, QColor(Qt::white)),
                          [this] { m_state->openPhoneNumberScreen(); }));

    const qreal ratio = devicePixelRatioF();
    m_appleButton = providerButton(text("sign_in_with_apple"), appleLogo(ratio),
                                   {.background = Qt::black, .text = Qt::white, .border = "none"});
    connect(m_appleButton, &QAbstractButton::clicked, this,
            [this] { unawaited(m_state->signInWithApple()); });
    column->addWidget(m_appleButton);
    m_googleButton =
        providerButton(text("sign_in_with_google"), googleLogo(ratio),
                       {.background = Qt::white,
                        .text = QColor(0xDD000000),
                        .border = QStringLiteral("1px solid %1").arg(QColor(0xFF9E9E9E).name())});
    connect(m_googleButton, &QAbstractButton::clicked, this,
            [this] { unawaited(m_state->signInWithGoogle()); });
    column->addWidget(m_googleButton);
    showProviderButtons();
    connect(&Provider::of<AppModel>(this), &AppModel::changed, this, &SignInScreen::showProviderButtons);

    column->addSpacing(10);
    column->addWidget(centredText(text("by_tapping_log_in_you_agree_with_our"), 14, QFont::Bold, kWhite));
    column->addWidget(new TermsOfServiceRow(kWhite, AppHelper(DocumentDatabase::instance())));
    column->addStretch();
}

void SignInScreen::showProviderButtons() {
    const AppInfo settings = providerSettings(this);
    m_appleButton->setVisible(settings.enaAppleAuth);
    m_googleButton->setVisible(settings.enaGoogleAuth);
}

void SignInScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to cover the whole screen, centred; what overflows is cut off.
    QRect cover(QPoint(0, 0), m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding));
    cover.moveCenter(rect().center());
    painter.drawPixmap(cover, m_background);
    const Theme &theme = Theme::of(this);
    QLinearGradient overlay(0, 0, 0, height());
    overlay.setColorAt(0, theme.primary);
    overlay.setColorAt(1, theme.scrim);
    painter.setOpacity(0.4);
    painter.fillRect(rect(), overlay);
}
