/*
 * Exercises the desktop host: MainWindow's wake-up from an application library, its placement on a
 * screen and its remembered geometry, SingleInstance's claim on a device folder, and AppDelegate's
 * quitting. The window tests build a MainWindow, call awakeFromNib with a library path, then check
 * the window's geometry and the engine view installed as its central widget. Placement is checked
 * through the static placementOn without showing any window, and the remembered geometry through
 * three windows in turn that share one settings file.
 */
#include "engine/view_controller.h"
#include "host/app_delegate.h"
#include "host/main_window.h"
#include "host/single_instance.h"
#include "tests/support/table_cases.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

TEST(MainWindowTest, KeepsItsFrameWhenTheEnginesViewBecomesItsContent) {
    MainWindow window;
    const QRect laidOut(40, 50, 700, 600);
    window.setGeometry(laidOut);

    window.awakeFromNib(QStringLiteral(FAKE_APP_PATH));

    // Installing the engine's view must neither move nor resize a frame already laid out.
    EXPECT_EQ(window.geometry(), laidOut);
    ASSERT_NE(window.viewController(), nullptr);
    EXPECT_EQ(window.centralWidget(), window.viewController());
    // Fifteen keys, as many as RegisterGeneratedPlugins installs.
    EXPECT_EQ(window.viewController()->registeredKeys().size(), 15);
    EXPECT_NE(qobject_cast<QLabel *>(window.viewController()->rootView()), nullptr);
}

struct ScreenCase {
    const char *name;
    QRect available; // the screen's free area
    QRect frame;     // where the window's frame is expected, its title bar and borders included
};

class PlacementTest : public ::testing::TestWithParam<ScreenCase> {};

// The frame allowed for is 16 wide and 48 high, beyond the content.
TEST_P(PlacementTest, TheWindowOpensCentredAndWholeOnItsScreen) {
    // For "wide" the expected frame is 916x808, so the size returned is 900x760, centred at
    // ((1920-916)/2, (1080-808)/2) = (502, 136); on a screen lower than that the height shrinks to
    // fit, and on one smaller than 376x528 the frame keeps that least size at the screen's top
    // left.
    const MainWindow::Placement placement = MainWindow::placementOn(GetParam().available, QSize(360, 480));
    EXPECT_EQ(QRect(placement.frameTopLeft, placement.size + QSize(16, 48)), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(ScreenCase{"wide", QRect(0, 0, 1920, 1080), QRect(502, 136, 916, 808)},
                      ScreenCase{"belowAPanel", QRect(0, 32, 1920, 1048), QRect(502, 152, 916, 808)},
                      ScreenCase{"secondScreen", QRect(1920, 0, 1280, 1024), QRect(2102, 108, 916, 808)},
                      ScreenCase{"lowerThanTheWindow", QRect(0, 0, 1366, 700), QRect(225, 0, 916, 700)},
                      ScreenCase{"smallerThanTheSmallestWindow", QRect(0, 0, 320, 400),
                                 QRect(0, 0, 376, 528)}),
    vemora::testing::caseName);

TEST(MainWindowTest, ShowsWholeOnItsScreenWithTheEnginesView) {
    MainWindow window;
    window.awakeFromNib(QStringLiteral(FAKE_APP_PATH));
    window.show();
    // frameGeometry includes the title bar and borders, so the whole decorated window must fit
    // inside the free area.
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
}

TEST(MainWindowTest, AMissingApplicationLibraryStopsTheWakeUp) {
    MainWindow window;
    // The failed load throws and leaves no view controller behind.
    EXPECT_THROW(window.awakeFromNib(QStringLiteral("/nonexistent/lib/libApp.so")), engine::AppLoadError);
    EXPECT_EQ(window.viewController(), nullptr);
}

// The window opens where and as large as it was last closed, and whole on a screen that is there now.
TEST(MainWindowTest, OpensWhereItWasLastClosedAndWholeOnAScreenThatIsThere) {
    QTemporaryDir device;
    const QString placement = device.filePath("window.ini");
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(available.x() + 30, available.y() + 20, 500, 520);
    {
        // Each window lives in its own scope, so it is gone before the next one reads the same
        // file.
        MainWindow window(placement);
        window.show();
        window.setGeometry(moved);
        window.close();
    }
    {
        MainWindow window(placement);
        window.show();
        EXPECT_EQ(window.geometry(), moved);
        // As if closed on a screen that has gone since.
        window.move(available.right() + 4000, available.bottom() + 4000);
        window.close();
    }
    MainWindow window(placement);
    window.show();
    // The last window keeps the remembered size but is pulled back inside the available area.
    EXPECT_TRUE(available.contains(window.geometry()))
        << window.geometry().x() << "," << window.geometry().y();
    EXPECT_EQ(window.size(), moved.size());
}

TEST(SingleInstanceTest, ASecondCopyForTheSameFolderBringsTheFirstForwardAndEnds) {
    QTemporaryDir root;
    const QString folder = root.filePath("device");
    SingleInstance first;
    ASSERT_EQ(first.claim(folder), SingleInstance::Claim::Held);
    QSignalSpy forwarded(&first, &SingleInstance::forwardRequested);

    SingleInstance second;
    // The path through "/../" names the same folder, so this second claim must come back as
    // Forwarded.
    EXPECT_EQ(second.claim(folder + "/../device"), SingleInstance::Claim::Forwarded);
    // The first copy must hear the second's request within 5 seconds.
    EXPECT_TRUE(forwarded.wait(5000));

    SingleInstance elsewhere;
    // A different folder is claimed on its own, even while the first is held.
    EXPECT_EQ(elsewhere.claim(root.filePath("other")), SingleInstance::Claim::Held);
}

TEST(AppDelegateTest, ClosingTheOnlyWindowQuitsTheProgram) {
    AppDelegate delegate(*qApp);
    MainWindow window;
    window.awakeFromNib(QStringLiteral(FAKE_APP_PATH));
    window.show();
    // close runs on the first turn of the event loop; the exit with 99 fires only if closing did
    // not quit, so exec returning 0 shows the quit came from the close.
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); }); // only if closing did not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
