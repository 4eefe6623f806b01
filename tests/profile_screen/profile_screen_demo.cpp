// Shows the profile as a member sees it, tall and wide, as a dialog, with the match dialog and the
// administrator menu, in the light and the dark theme and in English and Thai, and saves each sight as a
// picture: profile_screen_demo OUTPUT_FOLDER.
#include "app/screens/profile/its_match_dialog.h"
#include "app/screens/profile/profile_screen.h"
#include "tests/profile_screen/profile_screen_fixture.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Set once in main from the first argument left after gtest's flags, before any test runs; every
// picture is saved here.
QString outputFolder;

// name goes into each file name and each test name, theme into VEMORA_THEME, and language is
// stored before the profile is built.
struct Look {
    const char *name;
    const char *theme;
    const char *language;
};

class ProfileSights : public ProfileScreenTest, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        ProfileScreenTest::SetUp();
        // Set in SetUp so the theme and language are in place before the test opens any screen.
        qputenv("VEMORA_THEME", GetParam().theme);
        storeLanguage(GetParam().language);
        makeMeAdmin();
        QVariantMap anna = storedMember("anna");
        // The photo and the two gallery pictures get distinct colours so the pages can be told
        // apart in the saved pictures.
        anna.insert("user_photo_link",
                    storeColouredPicture("uploads/users/profiles/anna/photo.png", QColor(0xFFB07A5A)));
        anna.insert(
            "user_gallery",
            QVariantMap{
                {"image_0", storeColouredPicture("uploads/users/gallery/anna/0.png", QColor(0xFF5A7AB0))},
                {"image_1", storeColouredPicture("uploads/users/gallery/anna/1.png", QColor(0xFF6AA05A))}});
        anna.insert("user_is_verified", true);
        anna.insert("user_locality", "Chiang Mai");
        anna.insert("user_country", "Thailand");
        anna.insert("user_bio",
                    "Loves hiking in the hills, street food and old films. Looking for someone to "
                    "share long walks and good coffee with.");
        putMember(anna);
    }

    void save(const QString &sight) {
        // The predicate never holds, so spinUntil turns the event loop for its whole limit of 600
        // and painting can settle before the grab.
        spinUntil([] { return false; }, 600);
        const QString file =
            QDir(outputFolder)
                .filePath(QString("%1_%2.png").arg(sight, QString::fromLatin1(GetParam().name)));
        root_->grab().save(file);
    }
};

TEST_P(ProfileSights, Save) {
    openProfile("anna");
    save("profile_tall");
    QScrollBar *scroll = top()->findChild<QScrollArea *>("profileScroll")->verticalScrollBar();
    // Scrolls to the end to capture the lower part of the tall profile, then back to the top
    // before the wide size is tried.
    scroll->setValue(scroll->maximum());
    save("profile_tall_end");
    scroll->setValue(0);
    root_->resize(500, 450);
    save("profile_wide");
    // Restores the larger size for the menu, match and dialog sights.
    root_->resize(1100, 800);

    tapShown("adminMenuButton");
    spinUntil([] { return QApplication::activePopupWidget() != nullptr; });
    spinUntil([] { return false; }, 300);
    // A popup is a window of its own: painted over the grab where it stands.
    QPixmap sight = root_->grab();
    if (QWidget *menu = QApplication::activePopupWidget()) {
        QPainter painter(&sight);
        // The popup's global position is mapped into root coordinates so its image lands where it
        // showed.
        painter.drawPixmap(root_->mapFromGlobal(menu->pos()), menu->grab());
        menu->close();
    }
    sight.save(QDir(outputFolder).filePath(QString("admin_menu_%1.png").arg(GetParam().name)));

    // With a stored like of "me" by "anna", the tap on like makes a match, which brings up
    // ItsMatchDialog.
    storeLike("anna", "me");
    tapShown("likeButton");
    waitForTop<ItsMatchDialog>();
    save("match_dialog");
    // The two pops remove the match dialog and then the profile before the dialog form is opened.
    navigator().pop();
    navigator().pop();

    openProfileDialog("anna");
    save("profile_dialog");
}

INSTANTIATE_TEST_SUITE_P(Looks, ProfileSights,
                         ::testing::Values(Look{"light_en", "light", "en"}, Look{"dark_en", "dark", "en"},
                                           Look{"light_th", "light", "th"}, Look{"dark_th", "dark", "th"}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing

int main(int argc, char **argv) {
    // Runs headless on the offscreen platform unless QT_QPA_PLATFORM already names one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed the flags it knows from argv, so the folder must be the
    // first argument left; without it the program stops with code 2.
    if (argc < 2) {
        qWarning("usage: profile_screen_demo OUTPUT_FOLDER");
        return 2;
    }
    vemora::testing::outputFolder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(vemora::testing::outputFolder);
    return RUN_ALL_TESTS();
}
