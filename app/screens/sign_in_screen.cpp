/*
 * Builds the sign-in screen over a covering background picture and runs the phone, Apple and
 * Google ways in. Each provider button hands an attempt from SignInScreenState to signIn(), which
 * awaits its Outcome. signIn() then stays, starts the account check, or pushes the phone-number
 * screen. The provider buttons carry logos painted here, and they are shown or hidden from the app
 * settings at build time and on every AppModel change. The state object is a child of the screen,
 * so it lives as long as the screen does.
 */
#include "app/screens/sign_in_screen.h"

#include "app/datas/app_info.h"
#include "app/helpers/app_helper.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/apple_sign_in.h"
#include "app/platform/document_database.h"
#include "app/platform/google_sign_in.h"
#include "app/screens/phone_number_screen.h"
#include "app/screens/way_in.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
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
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace vemora::toolkit;

namespace {

// The texts over the background picture.
const QColor kWhite(Qt::white);

constexpr int kProviderIconSide = 24;

QPixmap iconCanvas(qreal ratio) {
    // The canvas is sized in device pixels while the painter works in logical ones. At ratio 2 the
    // pixmap is 48 x 48 pixels, yet drawing still spans 0 to 24.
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
    // Two overlapping ellipses, spanning x 3 to 13 and x 11 to 21, make the body. The bite,
    // spanning x 17.5 to 24.5, is cut from the right one's edge.
    left.addEllipse(QRectF(3, 7, 10, 15));
    QPainterPath right;
    right.addEllipse(QRectF(11, 7, 10, 15));
    QPainterPath bite;
    bite.addEllipse(QRectF(17.5, 9, 7, 7));
    QPainterPath leaf;
    leaf.addEllipse(QRectF(-3, -1.5, 6, 3));
    QTransform leafPlace;
    // QTransform applies the later rotate first. So the leaf ellipse, centred on the origin, turns
    // by -50 degrees about its own centre and is then moved to (14, 3.5).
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
    // An 18-pixel glyph fits inside the 24-pixel circle, and the text is centred in the circle's
    // rectangle.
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
    // Colours go in as #AARRGGBB names so their alpha survives. The border string is inserted as
    // given, for example "none" or "1px solid" followed by a colour.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 4px;"
                       " font-size: 16px; font-weight: 500; padding: 0px 16px; }")
            .arg(look.background.name(QColor::HexArgb), look.text.name(QColor::HexArgb), look.border));
    return button;
}

} // namespace

using Next = SignInScreenState::Outcome::Next;

SignInScreenState::SignInScreenState(UserModel &model, QObject *parent)
    : QObject(parent)
    , m_model(&model) {}

QCoro::Task<SignInScreenState::Outcome> SignInScreenState::signInWithGoogle() {
    // The catch below rethrows ContextClosed instead of logging it, so it leaves the coroutine.
    // Any other std::exception becomes a logged failure and the default Outcome.
    co_await guardThis(this);
    try {
        QCoro::Task<std::optional<GoogleAccount>> signingIn = GoogleSignIn::signIn();
        const std::optional<GoogleAccount> account = co_await std::move(signingIn);
        // The member closed the dialog without choosing an account.
        if (!account)
            co_return Outcome{};
        qDebug().noquote() << "Google Sign-In Success: " + account->email;
        QCoro::Task<std::optional<DocumentSnapshot>> lookingUp = m_model->lookUpEmail(account->email);
        const std::optional<DocumentSnapshot> member = co_await std::move(lookingUp);
        // A member already holding this e-mail goes to the account check. Otherwise the e-mail
        // travels on, to be linked after the phone number.
        if (member)
            co_return Outcome{Next::accountCheck, std::nullopt};
        co_return Outcome{Next::phoneNumber, account->email};
    } catch (const ContextClosed &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Google Sign-In Failed: " + QString::fromUtf8(error.what());
    }
    // This is reached only after a logged failure, and the default Outcome keeps the screen as it
    // is.
    co_return Outcome{};
}

QCoro::Task<SignInScreenState::Outcome> SignInScreenState::signInWithApple() {
    co_await guardThis(this);
    try {
        QCoro::Task<AppleIdCredential> asking = AppleSignIn::getAppleIdCredential();
        const AppleIdCredential credential = co_await std::move(asking);
        // Without the identifier there is no Apple ID to look for.
        if (credential.userIdentifier.isEmpty())
            throw std::runtime_error("The Apple ID credential has no user identifier");
        qDebug().noquote() << "Apple Sign-In Success: " + credential.userIdentifier;
        QCoro::Task<std::optional<DocumentSnapshot>> lookingUp =
            m_model->lookUpAppleID(credential.userIdentifier);
        const std::optional<DocumentSnapshot> member = co_await std::move(lookingUp);
        // Unlike the Google path, a new Apple ID carries no e-mail to the phone-number screen.
        if (member)
            co_return Outcome{Next::accountCheck, std::nullopt};
        co_return Outcome{Next::phoneNumber, std::nullopt};
    } catch (const ContextClosed &) {
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Apple Sign-In Failed: " + QString::fromUtf8(error.what());
    }
    co_return Outcome{};
}

SignInScreen::SignInScreen(QWidget *parent)
    : Screen(parent)
    , m_background(Assets::path(QStringLiteral("assets/images/background_image.jpg"))) {}

void SignInScreen::build() {
    // The state is parented to the screen, so it is destroyed with it. It is built before the
    // buttons whose handlers use it.
    m_state = new SignInScreenState(Provider::of<UserModel>(this), this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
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
                          [this] { openPhoneNumberScreen(); }));

    // The logos are painted at this screen's device pixel ratio so they match its pixel density.
    const qreal ratio = devicePixelRatioF();
    m_appleButton = providerButton(text("sign_in_with_apple"), appleLogo(ratio),
                                   {.background = Qt::black, .text = Qt::white, .border = "none"});
    // Each click starts its own attempt, and the task is not awaited inside the handler.
    connect(m_appleButton, &QAbstractButton::clicked, this,
            [this] { unawaited(signIn(m_state->signInWithApple())); });
    column->addWidget(m_appleButton);
    m_googleButton =
        providerButton(text("sign_in_with_google"), googleLogo(ratio),
                       {.background = Qt::white,
                        .text = QColor(0xDD000000),
                        .border = QStringLiteral("1px solid %1").arg(QColor(0xFF9E9E9E).name())});
    connect(m_googleButton, &QAbstractButton::clicked, this,
            [this] { unawaited(signIn(m_state->signInWithGoogle())); });
    column->addWidget(m_googleButton);
    // This call needs both buttons to exist. It then runs again whenever AppModel reports a
    // change, so the settings' switches take effect without rebuilding the screen.
    showProviderButtons();
    connect(&Provider::of<AppModel>(this), &AppModel::changed, this, &SignInScreen::showProviderButtons);

    column->addSpacing(10);
    column->addWidget(centredText(text("by_tapping_log_in_you_agree_with_our"), 14, QFont::Bold, kWhite));
    column->addWidget(new TermsOfServiceRow(kWhite, AppHelper(DocumentDatabase::instance())));
    column->addStretch();
    setPage(content);
}

QCoro::Task<> SignInScreen::signIn(QCoro::Task<SignInScreenState::Outcome> attempt) {
    co_await guardThis(this);
    QCoro::Task<SignInScreenState::Outcome> attempting = std::move(attempt);
    const SignInScreenState::Outcome outcome = co_await std::move(attempting);
    // stay covers cancels, failures and a Google dialog closed without an account. Only
    // phoneNumber uses linkEmail, which is set only for a Google e-mail that matched nobody.
    switch (outcome.next) {
    case Next::stay:
        break;
    case Next::accountCheck:
        startAccountCheck(this);
        break;
    case Next::phoneNumber:
        openPhoneNumberScreen(outcome.linkEmail);
        break;
    }
}

void SignInScreen::openPhoneNumberScreen(std::optional<QString> linkEmail) {
    navigator().push(new PhoneNumberScreen(std::move(linkEmail)));
}

void SignInScreen::showProviderButtons() {
    // Sign-in after a start failure or time-out can come before the settings were ever loaded.
    const AppInfo settings = Provider::of<AppModel>(this).appInfoOrDefaults();
    // Hidden buttons drop out of the column's layout, so the remaining widgets close up.
    m_appleButton->setVisible(settings.enaAppleAuth);
    m_googleButton->setVisible(settings.enaGoogleAuth);
}

void SignInScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to cover the whole screen, centred; what overflows is cut off.
    QRect cover(QPoint(0, 0), m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding));
    // For a 1000 x 500 picture on a 400 x 800 screen, the cover is 1600 x 800. Centring moves it
    // to x -600, which cuts 600 pixels from each side.
    cover.moveCenter(rect().center());
    painter.drawPixmap(cover, m_background);
    // A vertical gradient runs from the theme's primary colour at the top to its scrim at the
    // bottom, and is laid over the picture at 40 % opacity.
    QLinearGradient overlay(0, 0, 0, height());
    overlay.setColorAt(0, theme().primary);
    overlay.setColorAt(1, theme().scrim);
    painter.setOpacity(0.4);
    painter.fillRect(rect(), overlay);
}
