/*
 * Starts the application and builds its root view. main starts the cloud app from the deployment
 * settings, readies the member model, installs hooks that log framework and uncaught asynchronous
 * errors and pass them to the crash reporter, arms the location timer and then runs a
 * RestartWidget that builds MyApp. The location timer arms its next shot before each tick runs, so
 * ticks keep their schedule whatever a tick does. MyApp offers the shared models to its tree
 * through two providers. It shows the navigator only after the translation table for the resolved
 * locale has loaded, so a locale the delegate rejects leaves the area empty.
 */
#include "app/main.h"

#include "app/datas/user_keys.h"
#include "app/dialogs/show_scaffold_message.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_app.h"
#include "app/platform/cloud_auth.h"
#include "app/platform/crash_reporter.h"
#include "app/platform/deployment_settings.h"
#include "app/restart_widget.h"
#include "app/screens/splash_screen.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/centred_area.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/framework_errors.h"
#include "app/widgets/cloud_unreachable_bar.h"
#include "engine/view_controller.h"

#include <QDebug>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace vemora::toolkit;

namespace {

constexpr char kLocationTimerReason[] = "update_location_timer";

// Rethrows the stored exception only to read it: a std::exception gives its what() text, and
// anything else gives a fixed phrase.
QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an error of an unknown type");
    }
}

// Starts a crash report. One that cannot be delivered is only logged: reporting that failure would
// fail the same way.
void report(QCoro::Task<> recording) {
    // The coroutine takes ownership of the recording task and awaits it, so a failed recording
    // ends here as a warning instead of going further; only std::exception failures are caught.
    [](QCoro::Task<> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            qWarning().noquote() << "A crash report could not be recorded:" << e.what();
        }
    }(std::move(recording));
}

void installErrorHooks() {
    // Covers errors thrown while the framework delivered an event: the receiver's class name and
    // the event's numeric type travel with the report as extra information.
    setFrameworkErrorHook([](std::exception_ptr error, QObject *receiver, QEvent::Type event) {
        const QString text = errorText(error);
        qWarning().noquote() << "Framework error:" << text;
        const QStringList information{
            QStringLiteral("receiver: %1").arg(QString::fromLatin1(receiver->metaObject()->className())),
            QStringLiteral("event: %1").arg(int(event))};
        report(CrashReporter::instance().recordFrameworkError(text, {}, information));
    });
    // The error counts as handled: the application runs on.
    setUncaughtErrorHook([](std::exception_ptr error) {
        const QString text = errorText(error);
        qWarning().noquote() << "Uncaught asynchronous error:" << text;
        report(CrashReporter::instance().recordError(text, {}, {}, true));
    });
}

} // namespace

// init takes the cloud app's services, so it has to follow initializeApp, and the location tick
// needs both the auth service and the member model.
QCoro::Task<> vemora::main() {
    // First, so that its secrets have left the environment before anything can start another program.
    DeploymentSettings::current();
    const CloudOptions options = DeploymentSettings::cloudOptions();
    co_await CloudApp::initializeApp(options);
    UserModel::instance().init();
    installErrorHooks();
    startLocationTimer();
    Theme::installFonts();
    engine::runApp(new RestartWidget([] { return new MyApp; }));
}

// The next shot is armed before the tick starts, so a tick that throws or never ends cannot stop
// the schedule. The clock is captured by reference, so it has to outlive every pending shot.
void startLocationTimer(Clock &clock) {
    clock.singleShot(kLocationTickInterval, QCoreApplication::instance(), [&clock] {
        startLocationTimer(clock);
        // A tick does not wait for the previous one.
        unawaited(updateLocationTick());
    });
}

// A signed-in account whose member the model does not hold makes user() throw std::logic_error;
// the catch below logs it and reports it under kLocationTimerReason.
QCoro::Task<> updateLocationTick() {
    const std::optional<CloudUser> signedIn = co_await CloudAuth::instance().currentUser();
    if (!signedIn) {
        qDebug().noquote() << "Update location timer skipped — user not authenticated.";
        co_return;
    }
    qDebug().noquote() << "Update location timer fired!";
    try {
        UserModel &model = UserModel::instance();
        const std::optional<QVariantMap> &settings = model.user().userSettings;
        const QVariant hidden = settings ? settings->value(UserKeys::kHideLocation) : QVariant();
        // Only a boolean true skips. A missing, null or non-boolean hide-location value lets the
        // update run.
        if (hidden.typeId() == QMetaType::Bool && hidden.toBool()) {
            qDebug().noquote() << "User has hidden location, skipping update.";
            co_return;
        }
        QCoro::Task<> updating = model.updateUserLocation(
            false, [] { qDebug().noquote() << "Update location failed!"; },
            [] { qDebug().noquote() << "Update location success!"; });
        co_await std::move(updating);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        qDebug().noquote() << "Update location Timer failed! " + text;
        report(CrashReporter::instance().recordError(text, {}, kLocationTimerReason));
    }
}

// The locale is cut at its first underscore or hyphen, so "pt-BR" and "pt_BR" both give "pt". The
// match is then exact, so a list entry "pt_BR" never matches. The list must not be empty, because
// first() is read when nothing matches.
QString localeResolution(const QString &deviceLocale, const QStringList &supportedLocales) {
    const QString language = deviceLocale.section(QRegularExpression(QStringLiteral("[_-]")), 0, 0);
    for (const QString &supported : supportedLocales) {
        if (supported == language)
            return supported;
    }
    return supportedLocales.first();
}

// Two providers are used: AppModel is offered on the root, while the member model, theme and
// outbox are offered on the inner scope that the navigation area is later built under. The theme
// is read from the system once, here.
MyApp::MyApp(QWidget *parent)
    : Provider(parent)
    , m_theme(_appTheme())
    , m_locale(localeResolution(QLocale::system().name(), AppLocalizations::kSupportedLanguages))
    , m_scope(new Provider)
    , m_area(new QWidget) {
    setWindowTitle(QStringLiteral("Vemora"));
    m_theme.applyTo(this);
    provide<AppModel>(&AppModel::instance());
    m_scope->provide<UserModel>(&UserModel::instance());
    m_scope->provide<Theme>(&m_theme);
    m_scope->provide<Outbox>(&m_outbox);
    // A send that fails after its chat closed is told on whatever screen the member is on.
    connect(&m_outbox, &Outbox::failedUnseen, this,
            [this](const QString &text) { showScaffoldMessage(text, {.bgcolor = m_theme.feedback.error}); });
    auto *centred = new CentredArea;
    centred->setChild(m_area);
    m_scope->setChild(centred);
    setChild(m_scope);
    // This is not awaited, so the constructor returns with an empty area and the navigator appears
    // when the table arrives.
    unawaited(loadTranslations());
}

MyApp::~MyApp() = default;

Theme MyApp::_appTheme() {
    return Theme::fromSystem();
}

QCoro::Task<> MyApp::loadTranslations() {
    const AppLocalizations::Delegate &delegate = AppLocalizations::delegate();
    if (!delegate.isSupported(m_locale))
        co_return;
    // A restart may drop this tree while its table loads.
    QPointer<MyApp> self(this);
    std::unique_ptr<AppLocalizations> loaded = co_await delegate.load(m_locale);
    if (!self)
        co_return;
    m_localizations = std::move(loaded);
    showNavigationArea();
}

void MyApp::showNavigationArea() {
    // One loaded object is offered under both types. m_localizations keeps owning it, so the
    // providers hold only its address.
    m_scope->provide<AppLocalizations>(m_localizations.get());
    m_scope->provide<TranslationTable>(m_localizations.get());
    // This installs the layout on m_area, so it may run only once for each MyApp; loadTranslations
    // is its only caller.
    auto *layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Navigator(new SplashScreen, &navigatorKey));
    new CloudUnreachableBar(m_area, {.text = m_localizations->translate(QStringLiteral("server_unreachable")),
                                     .background = m_theme.feedback.error});
    new Messenger(m_area, &scaffoldMessengerKey);
}
