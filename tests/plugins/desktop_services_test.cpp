#include "app/platform/apple_sign_in.h"
#include "app/platform/file_selector.h"
#include "app/platform/share.h"
#include "app/platform/url_launcher.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registry.h"
#include "plugins/apple_sign_in/apple_sign_in_plugin.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/share/share_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "tests/support/blocking_wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using vemora::testing::blockingWait;

namespace {

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlLauncherPlugin::registerWithRegistrar(registry.registrarForPlugin("UrlLauncherPlugin"));
        AppleSignInPlugin::registerWithRegistrar(registry.registrarForPlugin("AppleSignInPlugin"));
        SharePlugin::registerWithRegistrar(registry.registrarForPlugin("SharePlugin"));
        FileSelectorPlugin::registerWithRegistrar(registry.registrarForPlugin("FileSelectorPlugin"));
    }

    // Runs `act` on the first top-level widget named `name` once it is shown.
    template <typename Act> static void whenShown(const char *name, Act act) {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, name, act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) {
                    poll->deleteLater();
                    poll->stop();
                    act(w);
                    return;
                }
        });
        poll->start(10);
    }

    QWidget view;
    engine::PluginRegistry registry{&view};
};

TEST_F(DesktopServicesTest, OnlyWebAndMailLinksCanBeOpened) {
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
    QDesktopServices::setUrlHandler("file", &browser, "open");
    EXPECT_TRUE(blockingWait(UrlLauncher::launchUrl(QUrl("https://vemora.example/privacy"))));
    EXPECT_FALSE(blockingWait(UrlLauncher::launchUrl(QUrl("file:///etc/passwd"))));
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://vemora.example/privacy")});
}

TEST_F(DesktopServicesTest, AppleSignInIsRefusedClearly) {
    try {
        blockingWait(AppleSignIn::getAppleIdCredential());
        FAIL() << "Apple sign-in answered";
    } catch (const engine::PlatformException &e) {
        EXPECT_EQ(e.message(), "Sign in with Apple is not available on this platform");
    }
}

TEST_F(DesktopServicesTest, TheShareSheetShowsTheTextAndCopiesIt) {
    QString shown;
    whenShown("shareDialog", [&shown](QWidget *dialog) {
        shown = dialog->findChild<QPlainTextEdit *>("sharedText")->toPlainText();
        QTest::mouseClick(dialog->findChild<QPushButton *>("copyButton"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close),
                          Qt::LeftButton);
    });
    blockingWait(Share::share("Join me on Vemora"));
    EXPECT_EQ(shown, "Join me on Vemora");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Join me on Vemora");
}

TEST_F(DesktopServicesTest, CancellingTheFilePanelGivesNoFile) {
    QString filter;
    whenShown("fileSelectorDialog", [&filter](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        filter = dialog->nameFilters().join(';');
        dialog->reject();
    });
    EXPECT_FALSE(blockingWait(FileSelector::openFile("Images", FileSelector::kImageExtensions)));
    EXPECT_TRUE(filter.contains("*.png")) << filter.toStdString();
}

TEST_F(DesktopServicesTest, ChoosingAFileInThePanelGivesItsPath) {
    QTemporaryDir pictures;
    const QString picture = pictures.filePath("photo.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    whenShown("fileSelectorDialog", [&picture](QWidget *dialog) {
        // As a member would: type the file's path into the name field and press Enter.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QTest::keyClicks(name, picture);
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(blockingWait(FileSelector::openFile("Images", FileSelector::kImageExtensions)), picture);
}

} // namespace

#include "desktop_services_test.moc"
