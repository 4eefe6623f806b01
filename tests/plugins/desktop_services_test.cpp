/*
 * Tests the desktop plugins behind link launching, Apple sign-in, sharing and file choosing. Each
 * plugin is registered on a registry built over the fixture's own view. The file plugin gets a
 * MemberFileChooser that records each request and answers with a preset pick. Every service call
 * is a task awaited with blockingWait, which runs events. That lets a polling timer set up by
 * whenShown operate the share dialog while the call waits. DesktopFilePanelTest builds the real
 * file panel against a temporary home folder.
 */
#include "app/platform/apple_sign_in.h"
#include "app/platform/file_selector.h"
#include "app/platform/share.h"
#include "app/platform/url_launcher.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registry.h"
#include "plugins/apple_sign_in/apple_sign_in_plugin.h"
#include "plugins/file_selector/desktop_file_chooser.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/share/share_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/environment.h"
#include "tests/support/member_file_chooser.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using vemora::testing::blockingWait;
using vemora::testing::Environment;
using vemora::testing::MemberFileChooser;

namespace {

using vemora::testing::PrintTo;

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlLauncherPlugin::registerWithRegistrar(registry.registrarForPlugin("UrlLauncherPlugin"));
        AppleSignInPlugin::registerWithRegistrar(registry.registrarForPlugin("AppleSignInPlugin"));
        SharePlugin::registerWithRegistrar(registry.registrarForPlugin("SharePlugin"));
        // The chooser pointer is shared with the plugin, so the test can set chooser->pick and
        // read chooser->requests afterwards.
        FileSelectorPlugin::registerWithRegistrar(registry.registrarForPlugin("FileSelectorPlugin"), chooser);
    }

    // Runs `act` on the first top-level widget named `name` once it is shown.
    template <typename Act> static void whenShown(const char *name, Act act) {
        // Parented to qApp, so the timer keeps polling until a matching visible widget appears.
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) {
                    // deleteLater defers deletion to the event loop, so the timer outlives the
                    // slot now running. Stopping before act keeps act from being reached again
                    // while it runs.
                    poll->deleteLater();
                    poll->stop();
                    act(w);
                    return;
                }
        });
        // Checks every 10 ms; the dialog is only found while something runs the event loop, here
        // blockingWait.
        poll->start(10);
    }

    // Declared before registry, so the widget exists when the registry receives its address. The
    // file panel test expects this widget as the panel's parent.
    QWidget view;
    engine::PluginRegistry registry{&view};
    std::shared_ptr<MemberFileChooser> chooser = std::make_shared<MemberFileChooser>();
};

TEST_F(DesktopServicesTest, OnlyWebAndMailLinksCanBeOpened) {
    // Accepted links are http or https links with a host, in any letter case, and mailto links
    // with both a local part and a domain. For example "mailto:nobody" has no domain and
    // "mailto:@vemora.example" has no local part, so both are refused, as are other schemes.
    const std::pair<const char *, bool> cases[] = {
        {"https://vemora.example/terms", true},
        {"http://vemora.example", true},
        {"HTTPS://VEMORA.EXAMPLE/Terms", true},
        {"mailto:support@vemora.example", true},
        {"mailto:support@vemora.example?subject=Hello", true},
        {"", false},
        {"vemora.example/terms", false},
        {"https://", false},
        {"http:///terms", false},
        {"mailto:", false},
        {"mailto:?subject=Hello", false},
        {"mailto:nobody", false},
        {"mailto:@vemora.example", false},
        {"ftp://vemora.example/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"vemora-storage://bucket/a.png", false},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(blockingWait(UrlLauncher::canLaunchUrl(QUrl(url))), expected) << url;
}

// Stands in for the desktop's browser: Qt hands it the links of its scheme.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(DesktopServicesTest, OpeningHandsOnlyAcceptedLinksToTheDesktop) {
    Browser browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    // "file" is routed to the browser too, so a refused file link that still reached the desktop
    // would show up in opened.
    QDesktopServices::setUrlHandler("file", &browser, "open");
    EXPECT_TRUE(blockingWait(UrlLauncher::launchUrl(QUrl("https://vemora.example/privacy"))));
    EXPECT_FALSE(blockingWait(UrlLauncher::launchUrl(QUrl("file:///etc/passwd"))));
    // The handlers are removed while the local browser still exists.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    // Only the https link arrives: the launcher accepted it, and the file link was stopped before
    // reaching the desktop.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://vemora.example/privacy")});
}

TEST_F(DesktopServicesTest, AppleSignInIsRefusedClearly) {
    try {
        blockingWait(AppleSignIn::getAppleIdCredential());
        FAIL() << "Apple sign-in answered";
    } catch (const engine::PlatformException &e) {
        // The refusal is a PlatformException whose message is compared whole.
        EXPECT_EQ(e.message(), "Sign in with Apple is not available on this platform");
    }
}

TEST_F(DesktopServicesTest, TheShareSheetShowsTheTextAndCopiesIt) {
    QString shown;
    // Set up before the call, because the dialog appears while blockingWait is running events. The
    // action reads the text, presses Copy, then closes the dialog.
    whenShown("shareDialog", [&shown](QWidget *dialog) {
        shown = dialog->findChild<QPlainTextEdit *>("sharedText")->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton *>("copyButton"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close),
                          Qt::LeftButton);
    });
    blockingWait(Share::share("Join me on Vemora"));
    EXPECT_EQ(shown, "Join me on Vemora");
    // Copy put exactly the shared text on the system clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Join me on Vemora");
}

struct FilePanelCase {
    const char *name;
    QString pick; // empty: the member cancels
    // nullopt when the member cancels; otherwise the picked path unchanged.
    std::optional<QString> answer;
};

class FilePanelTest : public DesktopServicesTest, public ::testing::WithParamInterface<FilePanelCase> {};

TEST_P(FilePanelTest, TheMembersChoiceIsTheAnswer) {
    chooser->pick = GetParam().pick;
    EXPECT_EQ(blockingWait(FileSelector::openFile("Images", FileSelector::kImageExtensions)),
              GetParam().answer);
    ASSERT_EQ(chooser->requests.size(), 1);
    EXPECT_EQ(chooser->requests.first().kind, "Images");
    // kImageExtensions reaches the chooser as one "*." pattern per extension, in this order.
    EXPECT_EQ(chooser->requests.first().patterns,
              (QStringList{"*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp", "*.bmp"}));
    EXPECT_EQ(chooser->parents.first(), &view) << "the panel opens over the program's window";
}

INSTANTIATE_TEST_SUITE_P(Choices, FilePanelTest,
                         ::testing::Values(FilePanelCase{"cancelled", "", std::nullopt},
                                           FilePanelCase{"chosen", "/pictures/photo.png",
                                                         "/pictures/photo.png"}),
                         vemora::testing::caseName);

// The desktop's panel over a home folder of the test's own.
class DesktopFilePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // HOME points at a fresh temporary folder, and XDG_CONFIG_HOME is unset so it falls back
        // to a folder under that home.
        environment.set("HOME", home.path().toUtf8());
        environment.unset("XDG_CONFIG_HOME"); // where the desktop names its pictures folder
    }

    QTemporaryDir home;
    Environment environment;
};

TEST_F(DesktopFilePanelTest, ItOpensInThePicturesFolderWithNothingTyped) {
    // Runs first without and then with a Pictures folder. The folder is created between the two
    // rounds, and a fresh panel is built each time.
    for (const bool hasPictures : {false, true}) {
        if (hasPictures) {
            ASSERT_TRUE(QDir(home.path()).mkdir("Pictures"));
        }
        const QString expected = hasPictures ? home.filePath("Pictures") : home.path();
        std::unique_ptr<QFileDialog> panel(
            DesktopFileChooser::panel(nullptr, {.kind = "Images", .patterns = {"*.png", "*.jpg"}}));
        EXPECT_EQ(panel->directory().absolutePath(), expected) << hasPictures;
        auto *name = panel->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), "") << hasPictures;
        // The filter text is the kind followed by its patterns in brackets.
        EXPECT_EQ(panel->nameFilters(), QStringList{"Images (*.png *.jpg)"});
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
        EXPECT_FALSE(panel->testOption(QFileDialog::DontUseNativeDialog))
            << "the desktop's own panel where it has one";
    }
}

} // namespace

#include "desktop_services_test.moc"
