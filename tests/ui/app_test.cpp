/*
 * Exercises the assembled app through the UiTest fixture. It covers locale resolution against the
 * supported languages, RestartWidget with and without a widget above it, and what the first screen
 * shows and finds through Provider. It also covers the theme chosen from VEMORA_THEME and where
 * each kind of route lands in a wide window. Fixture tests call startApp first and then read the
 * tree through top(), navigator() and root_.
 */
#include "app/dialogs/dialogs.h"
#include "app/dialogs/progress_dialog.h"
#include "app/toolkit/app_localizations.h"
#include "app/main.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/restart_widget.h"
#include "app/screens/splash_screen.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/image_source_sheet.h"
#include "tests/support/table_cases.h"
#include "tests/ui/ui_fixture.h"

#include <QLabel>
#include <QPointer>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using toolkit::RouteOptions;

struct LocaleCase {
    const char *name;
    const char *device;
    const char *resolved;
};

// By these cases only the language code before an underscore or hyphen decides: th_TH and th-TH
// give th, kh stays kh, while km with or without its region, en_GB, fr_FR, C and an empty name all
// give en.
const LocaleCase kDevices[] = {
    {"th", "th", "th"}, {"th_TH", "th_TH", "th"}, {"thDashTH", "th-TH", "th"}, {"kh", "kh", "kh"},
    {"km", "km", "en"}, {"km_KH", "km_KH", "en"}, {"en_GB", "en_GB", "en"},    {"fr_FR", "fr_FR", "en"},
    {"C", "C", "en"},   {"empty", "", "en"},
};

class LocaleResolutionTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleResolutionTest, OnlyTheLanguageCodeCounts) {
    EXPECT_EQ(localeResolution(GetParam().device, AppLocalizations::kSupportedLanguages),
              GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(Devices, LocaleResolutionTest, ::testing::ValuesIn(kDevices),
                         vemora::testing::caseName);

TEST(RestartWidgetWithout, ARestartWithNoRestartWidgetAboveDoesNothing) {
    QWidget parent;
    auto *child = new QLabel("still here", &parent);
    // No RestartWidget sits above parent, so the call leaves the child as it is.
    RestartWidget::restartApp(child);
    // Flushes deferred deletions so a deletion the restart had scheduled would show in the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(child->text(), "still here");
    EXPECT_EQ(child->parentWidget(), &parent);
}

class AppTest : public UiTest {};

TEST_F(AppTest, TheFirstScreenShowsTheLogoAndEveryScreenFindsTheModels) {
    startApp();
    QWidget *first = top();
    ASSERT_TRUE(qobject_cast<SplashScreen *>(first));
    auto *logo = first->findChild<AppLogo *>();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->isVisible());
    // The logo is drawn from a 120 by 120 pixmap.
    EXPECT_EQ(logo->pixmap().size(), QSize(120, 120));
    // Looked up from the splash screen, the provided models are the app-wide instances.
    EXPECT_EQ(toolkit::Provider::maybeOf<UserModel>(first), &UserModel::instance());
    EXPECT_EQ(toolkit::Provider::maybeOf<AppModel>(first), &AppModel::instance());
    // In the default language the key OK translates to itself.
    EXPECT_EQ(AppLocalizations::of(first).translate("OK"), "OK");
}

TEST_F(AppTest, ARestartDropsEveryScreenAndDialogAndLoadsTheNewLanguage) {
    startApp();
    toolkit::Navigator *before = &navigator();
    before->push(new QLabel("settings"));
    QPointer<QWidget> dialog = new QLabel("language dialog");
    before->push(dialog, RouteOptions::dialog());

    // The language is stored before the restart so the rebuilt tree loads it.
    storeLanguage("th");
    RestartWidget::restartApp(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialog.isNull());
    // The new navigator may appear later, so this waits for a navigator other than the one
    // captured before the restart.
    ASSERT_TRUE(
        spinUntil([&] { return navigatorKey.currentState() && navigatorKey.currentState() != before; }));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_TRUE(qobject_cast<SplashScreen *>(top()));
    // Text from the th translations, showing the new language was loaded by the rebuild.
    EXPECT_EQ(AppLocalizations::of(top()).translate("OK"), "ตกลง");
}

struct ThemeCase {
    const char *name; // the theme asked for
    QRgb background;
};

class AppThemeTest : public UiTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(AppThemeTest, TheThemeFollowsTheSystemAppearanceWhenTheTreeIsBuilt) {
    // Set before startApp because the theme is taken when the tree is built.
    qputenv("VEMORA_THEME", GetParam().name);
    startApp();
    const QImage shown = root_->grab().toImage();
    // Samples the root five pixels above its bottom at mid-width, where the theme's background
    // shows.
    EXPECT_EQ(shown.pixel(root_->width() / 2, root_->height() - 5), GetParam().background);
    EXPECT_EQ(toolkit::Theme::of(top()).background.rgb(), GetParam().background);
}

INSTANTIATE_TEST_SUITE_P(Appearances, AppThemeTest,
                         ::testing::Values(ThemeCase{"light", 0xFFFFFFFF}, ThemeCase{"dark", 0xFF121212}),
                         vemora::testing::caseName);

// What each kind of route puts on screen, opened from the first screen.
struct RouteCase {
    const char *name;
    std::function<void(QWidget *context)> open;
};

class CentredAreaTest : public UiTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CentredAreaTest, EveryRouteLiesInTheCentredAreaOfAWideWindow) {
    startApp();
    GetParam().open(top());
    QCoreApplication::processEvents();
    QWidget *content = top();
    // The column a wide window gives its routes: 500 wide from x 300, 800 high.
    const QRect area(300, 0, 500, 800);
    // Maps the content's top-left into root coordinates, so shown can be compared with area.
    const QRect shown(content->mapTo(root_.get(), QPoint(0, 0)), content->size());
    EXPECT_TRUE(area.contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    const QWidget *route = navigator().top().route();
    // The route itself must fill exactly the column, while its content may be smaller inside it.
    EXPECT_EQ(QRect(route->mapTo(root_.get(), QPoint(0, 0)), route->size()), area);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, CentredAreaTest,
    ::testing::Values(
        RouteCase{"screen",
                  [](QWidget *context) { toolkit::Navigator::of(context).push(new QLabel("screen")); }},
        RouteCase{"dialog", [](QWidget *context) { errorDialog(context, "Something went wrong"); }},
        RouteCase{"sheet",
                  [](QWidget *context) {
                      toolkit::Navigator::of(context).push(new ImageSourceSheet([](const QString &) {}),
                                                           RouteOptions::bottomSheet(true));
                  }},
        RouteCase{"progress",
                  [](QWidget *context) {
                      // Kept by its screen, as a screen state keeps its own.
                      auto progress = std::make_shared<ProgressDialog>(context, false);
                      // The connection keeps a copy of the shared pointer until context is
                      // destroyed, so the dialog lives as long as its screen with nothing else
                      // holding it.
                      QObject::connect(context, &QObject::destroyed, [progress] {});
                      progress->show("Saving");
                  }}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
