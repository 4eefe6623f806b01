/*
 * Checks that each screen draws all its icons when the program runs from a folder holding no
 * assets. SetUp switches the current directory to an empty temporary folder, and TearDown switches
 * back before the base fixture tears down. Each ScreenCase opens one screen through a helper. The
 * test then waits for the top route to show, forces a paint, and expects no "Cannot open file"
 * messages in the log.
 */
#include "app/dialogs/report_dialog.h"
#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/chat/chat_screen.h"
#include "tests/profile_screen/profile_screen_fixture.h"
#include "tests/support/table_cases.h"

#include <QDir>
#include <QTemporaryDir>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Declared ahead so ScreenCase can name it in its function pointer before the class is defined.
class AssetsAnywhereTest;

struct ScreenCase {
    const char *name;
    // Captureless lambdas in the case table convert to this plain function pointer.
    void (*open)(AssetsAnywhereTest &test);
};

// The program started from a folder that holds no assets, as the desktop's menu entry starts it: every
// icon still comes from the bundle.
class AssetsAnywhereTest : public ProfileScreenTest, public ::testing::WithParamInterface<ScreenCase> {
public:
    void showProfile(bool asAdmin) {
        if (asAdmin)
            makeMeAdmin();
        openProfile("anna");
    }
    void showFromProfile(const QString &button) {
        openProfile("anna");
        press(button);
    }
    void showChannel() {
        makeMeAdmin();
        openOverFirstPage(new AnnouncementChatScreen);
    }

protected:
    void SetUp() override {
        ProfileScreenTest::SetUp();
        started_ = QDir::currentPath();
        // An ASSERT, so the test stops if the switch fails instead of passing from the original
        // folder.
        ASSERT_TRUE(QDir::setCurrent(elsewhere_.path()));
    }
    void TearDown() override {
        // Restored before the base teardown so later tests start in the original folder.
        QDir::setCurrent(started_);
        ProfileScreenTest::TearDown();
    }

    // The icon files that could not be read, as the SVG reader reports them.
    QStringList unreadIcons() const { return log_.allMessages().filter("Cannot open file"); }

    QTemporaryDir elsewhere_;
    QString started_;
};

TEST_P(AssetsAnywhereTest, EveryIconOfTheScreenLoads) {
    GetParam().open(*this);
    ASSERT_TRUE(spinUntil([] { return top()->isVisible(); }));
    // Grabbing the root paints every widget, which is when the icons get loaded.
    root_->grab();
    EXPECT_EQ(unreadIcons(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AssetsAnywhereTest,
    ::testing::Values(
        ScreenCase{"Profile", [](AssetsAnywhereTest &test) { test.showProfile(false); }},
        ScreenCase{"ProfileForAnAdministrator", [](AssetsAnywhereTest &test) { test.showProfile(true); }},
        ScreenCase{"ReportSheet",
                   [](AssetsAnywhereTest &test) {
                       test.showFromProfile("REPORT");
                       ASSERT_NE(waitForTop<ReportDialog>(), nullptr);
                   }},
        ScreenCase{"Chat",
                   [](AssetsAnywhereTest &test) {
                       test.showFromProfile("Chat");
                       ASSERT_NE(waitForTop<ChatScreen>(), nullptr);
                   }},
        ScreenCase{"AnnouncementChannel", [](AssetsAnywhereTest &test) { test.showChannel(); }}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
