#include "app/screens/splash_screen.h"

#include "app/datas/user_keys.h"
#include "app/helpers/app_localizations.h"
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/document_database.h"
#include "app/platform/shared_preferences.h"
#include "app/screens/account_check.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/update_app_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/centred_scroll_page.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/styled_text.h"

#include <QDebug>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

// The store version from which the installed program counts as outdated.
constexpr int kUpdateFromStoreVersion = 2;
constexpr char kInitErrorText[] = "\u26A0\uFE0F Splash init error: ";
constexpr char kInitSyncErrorText[] = "\u26A0\uFE0F Splash init sync error: ";
constexpr char kInitErrorReason[] = "splash_init_error";
constexpr char kInitSyncErrorReason[] = "splash_init_sync_error";

template <typename Screen> std::function<QWidget *()> screenOf() {
    return [] { return new Screen; };
}

// Runs `step` only while `screen` exists: the look-up may answer after the splash has gone.
template <typename Step> auto whileAlive(QWidget *screen, Step step) {
    return [screen = QPointer<QWidget>(screen), step = std::move(step)](const auto &...answer) {
        if (screen)
            step(answer...);
    };
}

void reportStartFailure(const std::exception &error, const char *logText, const char *reason) {
    const QString text = QString::fromUtf8(error.what());
    qDebug().noquote() << QString::fromUtf8(logText) + text;
    unawaited(CrashReporter::instance().recordError(text, QString::fromLatin1(Q_FUNC_INFO),
                                                    QString::fromLatin1(reason)));
}

} // namespace

SplashScreenState::SplashScreenState(SplashScreen *screen, Clock &clock)
    : m_screen(screen)
    , m_clock(clock)
    , m_appHelper(DocumentDatabase::instance()) {}

void SplashScreenState::initState() {
    // Bound to the splash: a splash that has gone has nothing to fall back from.
    m_clock.singleShot(kTimeout, m_screen, [this] { onTimeout(); });
    try {
        unawaited(routeAfterLoad(m_appHelper.getAppStoreVersion()));
    } catch (const std::exception &error) {
        reportStartFailure(error, kInitSyncErrorText, kInitSyncErrorReason);
        replaceAll(screenOf<SignInScreen>());
    }
}

QCoro::Task<> SplashScreenState::routeAfterLoad(QCoro::Task<int> load) {
    const QPointer<SplashScreen> screen(m_screen);
    try {
        const int storeVersion = co_await within(m_screen, std::move(load));
        auto routing = continueWithStoreVersion(storeVersion);
        co_await std::move(routing);
    } catch (const ContextClosed &) {
        // The splash has gone: there is nobody left to route.
    } catch (const std::exception &error) {
        reportStartFailure(error, kInitErrorText, kInitErrorReason);
        // The load fails before `within` can tell whether the splash is still there.
        if (screen)
            replaceAll(screenOf<SignInScreen>());
    }
}

QCoro::Task<> SplashScreenState::continueWithStoreVersion(int storeVersion) {
    qDebug().noquote() << QStringLiteral("storeVersion: %1").arg(storeVersion);
    if (storeVersion >= kUpdateFromStoreVersion) {
        replaceAll(screenOf<UpdateAppScreen>());
        qDebug().noquote() << "Go to update screen";
        co_return;
    }

    const SharedPreferences *preferences = co_await within(m_screen, SharedPreferences::getInstance());
    // Once the time-out or an error has routed, a late look-up would only replace the member whom
    // sign-in may be finding by now.
    if (!mayRoute())
        co_return;
    const std::optional<QString> savedPhone = preferences->getString(UserModel::kUserLoginKey);
    if (!savedPhone) {
        replaceAll(screenOf<SignInScreen>());
        co_return;
    }
    const QString phone = *savedPhone;
    qDebug().noquote() << "User logged in with phone: " + phone;

    auto lookUp = UserModel::instance().getUserByPhone(
        phone, whileAlive(m_screen, [this] { push([] { return new VerificationPinSetScreen(false); }); }),
        whileAlive(m_screen, [this, phone] { replaceAll([phone] { return new SignUpScreen(phone); }); }),
        whileAlive(m_screen,
                   [this](const QVariantMap &userData) { unawaited(askPinOrCheckAccount(userData)); }));
    co_await within(m_screen, std::move(lookUp));
}

QCoro::Task<> SplashScreenState::askPinOrCheckAccount(QVariantMap userData) {
    const bool askPin = co_await within(m_screen, PinSessionHelper::shouldPromptFromUserData(userData));
    if (askPin) {
        const QString pinDigest = userData.value(UserKeys::kPin).toString();
        push([pinDigest] { return new VerificationPinScreen(pinDigest); });
        co_return;
    }
    if (!mayRoute())
        co_return;
    m_accountCheckContext = new QWidget(m_screen);
    startAccountCheck(m_accountCheckContext);
}

void SplashScreenState::onTimeout() {
    if (!mayRoute())
        return;
    qDebug().noquote() << "\u26A0\uFE0F Splash init timeout \u2014 navigating to SignIn";
    replaceAll(screenOf<SignInScreen>());
}

bool SplashScreenState::mayRoute() const {
    // Shown means on top: a route over the splash, or a replacement of it, is no longer its to remove.
    const auto *route = nearestAncestor<Route>(m_screen);
    return !m_routed && route && Navigator::of(route).top().route() == route;
}

bool SplashScreenState::claimNavigation() {
    if (!mayRoute())
        return false;
    m_routed = true;
    delete m_accountCheckContext.data();
    return true;
}

void SplashScreenState::replaceAll(std::function<QWidget *()> makeScreen) {
    if (claimNavigation())
        _nextScreen(std::move(makeScreen));
}

void SplashScreenState::push(const std::function<QWidget *()> &makeScreen) {
    if (claimNavigation())
        Navigator::of(m_screen).push(makeScreen());
}

void SplashScreenState::_nextScreen(std::function<QWidget *()> makeScreen) {
    Navigator::replaceAllOnNextTurn(m_screen, std::move(makeScreen));
}

SplashScreen::SplashScreen(Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<SplashScreenState>(this, clock))
    , m_description(styledText({}, 18)) {
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setSpacing(12);
    items->addWidget(new AppLogo);
    items->addWidget(styledText(QStringLiteral("Vemora"), 25, QFont::Bold), 0, Qt::AlignHCenter);
    items->addWidget(m_description);
    items->addSpacing(8);
    items->addWidget(new MyCircularProgress, 0, Qt::AlignHCenter);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(centredScrollPage(column));
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::showEvent(QShowEvent *) {
    // The first show is when the splash has come into the view tree, with its texts and theme.
    if (m_opened)
        return;
    m_opened = true;
    m_description->setText(AppLocalizations::of(this).translate(QStringLiteral("app_short_description")));
    m_description->setStyleSheet(
        QStringLiteral("color: %1;").arg(Theme::of(this).onSurfaceAt(0.6).name(QColor::HexArgb)));
    m_state->initState();
}
