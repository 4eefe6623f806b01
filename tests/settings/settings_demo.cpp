// The settings screen, its two dialogs, the about screen and the application card as a member sees
// them, saved as pictures in VEMORA_SHOTS_DIR for each theme and language.
#include "app/models/app_model.h"
#include "app/platform/document_database.h"
#include "app/screens/about/about_screen.h"
#include "app/screens/profile_tab/app_section_card.h"
#include "tests/settings/settings_fixture.h"

#include <QDir>
#include <QVBoxLayout>

namespace vemora::testing {
namespace {

// One theme name and one language code, both put into every picture's file name and into the test
// name.
struct Sight {
    const char *theme;
    const char *language;
};

class SettingsDemo : public SettingsTest, public ::testing::WithParamInterface<Sight> {
protected:
    // Spins for the whole 400 ms, because the condition never holds, so the page is fully drawn
    // before the grab. It then writes "<name>_<theme>_<language>.png" into VEMORA_SHOTS_DIR, or
    // into the temp folder when that variable is unset; e.g. save("about") under {"dark", "th"}
    // writes about_dark_th.png.
    void save(const QString &name) {
        spinUntil([] { return false; }, 400);
        const QString folder = qEnvironmentVariable("VEMORA_SHOTS_DIR", QDir::tempPath());
        root_->grab().save(QDir(folder).filePath(
            QStringLiteral("%1_%2_%3.png").arg(name, GetParam().theme, GetParam().language)));
    }
};

TEST_P(SettingsDemo, Saves) {
    // The theme goes into the environment and the language into storage before openSettings builds
    // the screen, so the screen opens already in both.
    qputenv("VEMORA_THEME", GetParam().theme);
    storeLanguage(GetParam().language);
    openSettings(
        {{"user_country", "Thailand"}, {"user_locality", "Chiang Mai"}},
        {{"user_min_age", qlonglong(25)}, {"user_max_age", qlonglong(40)}, {"user_hide_location", true}});
    root_->resize(1100, 1500);
    save("settings");
    // The label is looked up by its translated text, so the same tap works in every language.
    tap(labelWithText(AppLocalizations::of(top()).translate("show_me")));
    save("show_me_dialog");
    // Tapping the barrier leaves the dialog without saving; waiting for SettingsScreen on top
    // again keeps the next tap from landing on a dialog that is still closing.
    tapBarrier();
    spinUntil([] { return topIsA<SettingsScreen>(); });
    tap(labelWithText(AppLocalizations::of(top()).translate("language")));
    save("language_dialog");
    tapBarrier();
    spinUntil([] { return topIsA<SettingsScreen>(); });

    // A shorter window for the two pages that follow.
    root_->resize(1100, 900);
    navigator().push(new AboutScreen);
    save("about");
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // The card is built over the document database singleton, and the stretch below it keeps the
    // card at its own height at the top of the page.
    column->addWidget(new AppSectionCard(AppHelper(DocumentDatabase::instance())));
    column->addStretch(1);
    navigator().push(page);
    save("app_section_card");
}

// Every theme with every language, six cases in all; the name generator joins the two values,
// giving e.g. "dark_kh".
INSTANTIATE_TEST_SUITE_P(Sights, SettingsDemo,
                         ::testing::Values(Sight{"light", "en"}, Sight{"dark", "en"}, Sight{"light", "th"},
                                           Sight{"dark", "th"}, Sight{"light", "kh"}, Sight{"dark", "kh"}),
                         [](const auto &info) {
                             return std::string(info.param.theme) + "_" + info.param.language;
                         });

} // namespace
} // namespace vemora::testing
