/*
 * Gives the UI tests their shared helpers and fixtures: finding the visible labels and buttons
 * below a view, waiting for a button to be laid out, reading the message bar, clicking, and the
 * UiTest fixture that runs the real application. UiTest::SetUp points the bundle at the built one,
 * keeps one picture cache for the whole process, forces the light theme, runs ModelTest::SetUp,
 * and then registers a file selector answered through filePanel_. A test may store preferences
 * such as the language and must then call startApp, which builds RestartWidget around MyApp and
 * waits until the navigator exists. StartedUiTest calls startApp straight after SetUp. TearDown
 * destroys the root view and runs pending deferred deletions before ModelTest::TearDown.
 */
#include "tests/ui/ui_fixture.h"

#include "app/main.h"
#include "app/platform/shared_preferences.h"
#include "app/restart_widget.h"
#include "app/toolkit/image_cache.h"
#include "engine/plugin_registry.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace vemora::testing {

namespace {

// The shared picture cache is made once per process and keeps its folder and its open index, so both,
// and the service that holds the index, outlive every test; otherwise pictures stop loading after the
// first test.
void keepPictureCacheForTheProcess() {
    // Function-local statics are initialised only on the first call and destroyed at process exit,
    // so every later test reuses the same folder and services.
    static QTemporaryDir cacheDevice;
    static const std::unique_ptr<engine::PluginRegistry> cacheServices = [] {
        auto registry = std::make_unique<engine::PluginRegistry>();
        SqlitePlugin::registerWithRegistrar(registry->registrarForPlugin("SqlitePlugin"));
        // Sets VEMORA_DEVICE_DIR to the temporary folder before ImageCache::instance() is first
        // called, so the cache is created inside that folder.
        Environment device;
        device.set("VEMORA_DEVICE_DIR", cacheDevice.path().toUtf8());
        toolkit::ImageCache::instance();
        return registry;
    }();
}

} // namespace

void useBuiltBundle() {
    if (qEnvironmentVariableIsEmpty("VEMORA_BUNDLE_DIR"))
        qputenv("VEMORA_BUNDLE_DIR", VEMORA_TEST_BUNDLE_DIR);
}

// findChildren searches recursively. isVisible is false for a widget that is hidden itself or sits
// under a hidden ancestor, so hidden views add nothing. Labels are checked before buttons, and
// empty texts are skipped.
QStringList visibleTexts(const QWidget *view) {
    QStringList texts;
    for (const QWidget *w : view->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty())
            texts.append(label->text());
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w);
                 button && !button->text().isEmpty())
            texts.append(button->text());
    }
    return texts;
}

// Returns the first match in findChildren order, so with duplicate texts the earlier-made button
// wins.
QAbstractButton *buttonWithText(const QWidget *view, const QString &text) {
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

// Looks first for a button whose own text matches. Failing that, it looks for a label with that
// text and climbs its parents up to, but not including, `view` until a button is found. The
// boolean from spinUntil is ignored on purpose: the wait ends either when a sized button is found
// or after 5000 ms.
QAbstractButton *pressable(const QWidget *view, const QString &text) {
    const auto find = [view, &text]() -> QAbstractButton * {
        if (QAbstractButton *button = buttonWithText(view, text))
            return button;
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text() != text)
                continue;
            for (QWidget *above = label->parentWidget(); above && above != view;
                 above = above->parentWidget()) {
                if (auto *button = qobject_cast<QAbstractButton *>(above))
                    return button;
            }
        }
        return nullptr;
    };
    // A layout's wait, also where no such button is to come.
    spinUntil(
        [&find] {
            const QAbstractButton *button = find();
            return button && !button->size().isEmpty();
        },
        5000);
    // Searches once more after the wait, so a timeout yields nullptr, or a button that still has
    // an empty size.
    return find();
}

QString messageBarText() {
    // Before a Messenger is registered the key has no state, and the result is an empty string.
    toolkit::Messenger *messenger = scaffoldMessengerKey.currentState();
    return messenger ? messenger->visibleText() : QString();
}

void tap(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The theme variable is set before any view is built. registry_ is used only after
// ModelTest::SetUp has run.
void UiTest::SetUp() {
    useBuiltBundle();
    keepPictureCacheForTheProcess();
    qputenv("VEMORA_THEME", "light");
    ModelTest::SetUp();
    FileSelectorPlugin::registerWithRegistrar(registry_->registrarForPlugin("FileSelectorPlugin"),
                                              filePanel_);
}

void UiTest::TearDown() {
    root_.reset();
    // Widgets deleted with deleteLater are destroyed now, before ModelTest::TearDown runs, instead
    // of at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ModelTest::TearDown();
}

// The 1100-pixel window is wider than the centred area. The assertion fails the test if
// navigatorKey gets no state within spinUntil's wait.
void UiTest::startApp() {
    root_ = std::make_unique<RestartWidget>([] { return new MyApp; });
    root_->resize(1100, 800);
    root_->show();
    ASSERT_TRUE(spinUntil([] { return navigatorKey.currentState() != nullptr; }));
}

void StartedUiTest::SetUp() {
    UiTest::SetUp();
    startApp();
}

void UiTest::storeLanguage(const QString &code) {
    // The inner wait yields the preferences instance and the outer one waits until the write
    // finishes, so a startApp called afterwards reads the stored language.
    blockingWait(blockingWait(SharedPreferences::getInstance())->setString("language", code));
}

vemora::toolkit::Navigator &UiTest::navigator() {
    return *navigatorKey.currentState();
}

void UiTest::tapBarrier() {
    QWidget *route = navigator().top().route();
    // Clicks at (3, 3) of the top route, a point near its corner and away from the centred
    // content.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
}

} // namespace vemora::testing
