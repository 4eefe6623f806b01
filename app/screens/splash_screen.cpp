/*
 * Decides the first route after launch. build lays out the logo, the product name, a description
 * and a spinner, then calls initState, which arms a time-out on the injected clock and starts
 * loading the store version. routeAfterLoad awaits that load and hands the version to
 * continueWithStoreVersion, which picks the update notice, sign-in, the result of phoneSignIn, or
 * the account check. Every navigation goes through claimNavigation, which grants at most one, and
 * only while the splash is still top of its navigator. A time-out or a failure falls back to
 * sign-in.
 */
#include "app/screens/splash_screen.h"

#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/document_database.h"
#include "app/platform/shared_preferences.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/update_app_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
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
// The log prefixes and crash reasons tell a failure while starting the load apart from one during
// the awaited loading and routing.
constexpr char kInitErrorText[] = "\u26A0\uFE0F Splash init error: ";
constexpr char kInitSyncErrorText[] = "\u26A0\uFE0F Splash init sync error: ";
constexpr char kInitErrorReason[] = "splash_init_error";
constexpr char kInitSyncErrorReason[] = "splash_init_sync_error";

// Gives a factory, not a screen, so the screen is built only when the replacement actually runs.
template <typename Screen> std::function<QWidget *()> screenOf() {
    return [] { return new Screen; };
}

// Logs the prefix followed by the exception text, and records the error with the crash reporter
// without waiting for it.
void reportStartFailure(const std::exception &error, const char *logText, const char *reason) {
    const QString text = QString::fromUtf8(error.what());
    qDebug().noquote() << QString::fromUtf8(logText) + text;
    unawaited(CrashReporter::instance().recordError(text, QString::fromLatin1(Q_FUNC_INFO),
                                                    QString::fromLatin1(reason)));
}

} // namespace

SplashScreenState::SplashScreenState(QObject *parent)
    : QObject(parent)
    , m_appHelper(DocumentDatabase::instance()) {}

QCoro::Task<int> SplashScreenState::loadStoreVersion() {
    return m_appHelper.getAppStoreVersion();
}

// With the threshold at 2, a store version of 1 passes, while 2 or more sends the member to the
// update notice.
bool SplashScreenState::needsUpdate(int storeVersion) {
    return storeVersion >= kUpdateFromStoreVersion;
}

QCoro::Task<std::optional<QString>> SplashScreenState::savedPhone() {
    const SharedPreferences *preferences = co_await SharedPreferences::getInstance();
    co_return preferences->getString(UserModel::kUserLoginKey);
}

// The clock is injected so the time-out can be driven by something other than the system clock.
SplashScreen::SplashScreen(Clock &clock, QWidget *parent)
    : Screen(parent)
    , m_state(new SplashScreenState(this))
    , m_clock(clock) {}

void SplashScreen::build() {
    QLabel *description = styledText(text("app_short_description"), 18);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    // The description is drawn in the surface text colour at 60% opacity.
    description->setStyleSheet(
        QStringLiteral("color: %1;").arg(theme().onSurfaceAt(0.6).name(QColor::HexArgb)));
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setSpacing(12);
    items->addWidget(new AppLogo);
    items->addWidget(styledText(QStringLiteral("Vemora"), 25, QFont::Bold), 0, Qt::AlignHCenter);
    items->addWidget(description);
    items->addSpacing(8);
    items->addWidget(new MyCircularProgress, 0, Qt::AlignHCenter);
    setPage(centredScrollPage(column), nullptr, Body::scrollsItself);
    initState();
}

void SplashScreen::initState() {
    // Bound to the splash: a splash that has gone has nothing to fall back from.
    m_clock.singleShot(SplashScreenState::kTimeout, this, [this] { onTimeout(); });
    // Catches only what is thrown while the load is being started; failures during the awaits are
    // handled inside routeAfterLoad.
    try {
        unawaited(routeAfterLoad(m_state->loadStoreVersion()));
    } catch (const std::exception &error) {
        reportStartFailure(error, kInitSyncErrorText, kInitSyncErrorReason);
        if (claimNavigation())
            _nextScreen(screenOf<SignInScreen>());
    }
}

QCoro::Task<> SplashScreen::routeAfterLoad(QCoro::Task<int> load) {
    // When the splash goes away during an await, the ContextClosed catch below ends the routing
    // quietly.
    co_await guardThis(this);
    try {
        QCoro::Task<int> loading = std::move(load);
        const int storeVersion = co_await std::move(loading);
        QCoro::Task<> routing = continueWithStoreVersion(storeVersion);
        co_await std::move(routing);
    } catch (const ContextClosed &) {
        // The splash has gone: there is nobody left to route.
    } catch (const std::exception &error) {
        reportStartFailure(error, kInitErrorText, kInitErrorReason);
        if (claimNavigation())
            _nextScreen(screenOf<SignInScreen>());
    }
}

QCoro::Task<> SplashScreen::continueWithStoreVersion(int storeVersion) {
    co_await guardThis(this);
    qDebug().noquote() << QStringLiteral("storeVersion: %1").arg(storeVersion);
    // The update check comes before the saved phone is read, so an outdated install never reaches
    // sign-in.
    if (SplashScreenState::needsUpdate(storeVersion)) {
        if (claimNavigation())
            _nextScreen(screenOf<UpdateAppScreen>());
        qDebug().noquote() << "Go to update screen";
        co_return;
    }

    QCoro::Task<std::optional<QString>> reading = SplashScreenState::savedPhone();
    const std::optional<QString> phone = co_await std::move(reading);
    // Once the time-out or an error has routed, a late look-up would only replace the member whom
    // sign-in may be finding by now.
    if (!mayRoute())
        co_return;
    if (!phone) {
        if (claimNavigation())
            _nextScreen(screenOf<SignInScreen>());
        co_return;
    }
    qDebug().noquote() << "User logged in with phone: " + *phone;

    QCoro::Task<PhoneSignIn> lookingUp = phoneSignIn(*phone);
    const PhoneSignIn signIn = co_await std::move(lookingUp);
    // Any outcome other than the account check is followed at once, provided the navigation can
    // still be claimed.
    if (signIn.next != PhoneSignIn::Next::accountCheck) {
        if (claimNavigation())
            followPhoneSignIn(this, signIn);
        co_return;
    }
    // Checked again because the time-out may have routed while phoneSignIn was awaited.
    if (!mayRoute())
        co_return;
    // The account check does not claim the navigation here. A later time-out can still route, and
    // it deletes this context on the way.
    m_accountCheckContext = new QWidget(this);
    startAccountCheck(m_accountCheckContext);
}

void SplashScreen::onTimeout() {
    if (!mayRoute())
        return;
    qDebug().noquote() << "\u26A0\uFE0F Splash init timeout \u2014 navigating to SignIn";
    if (claimNavigation())
        _nextScreen(screenOf<SignInScreen>());
}

// For example, once a route has been pushed above the splash, the top route differs from the
// splash's own route and this returns false.
bool SplashScreen::mayRoute() const {
    // Shown means on top: a route over the splash, or a replacement of it, is no longer its to remove.
    const auto *route = nearestAncestor<Route>(this);
    return !m_routed && route && Navigator::of(route).top().route() == route;
}

bool SplashScreen::claimNavigation() {
    if (!mayRoute())
        return false;
    m_routed = true;
    // Deleting through the pointer does nothing when no account check was started or when its
    // context is already gone.
    delete m_accountCheckContext.data();
    return true;
}

// Replaces every route with the new screen on the next event-loop turn, not during the current
// call.
void SplashScreen::_nextScreen(std::function<QWidget *()> makeScreen) {
    Navigator::replaceAllOnNextTurn(this, std::move(makeScreen));
}
