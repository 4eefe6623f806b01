#include "engine/view_controller.h"
#include "host/app_delegate.h"
#include "host/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MainWindowTest, KeepsItsFrameWhenTheEnginesViewBecomesItsContent) {
    MainWindow window;
    const QRect laidOut(40, 50, 700, 600);
    window.setGeometry(laidOut);

    window.awakeFromNib(QStringLiteral(FAKE_APP_PATH));

    EXPECT_EQ(window.geometry(), laidOut);
    ASSERT_NE(window.viewController(), nullptr);
    EXPECT_EQ(window.centralWidget(), window.viewController());
    EXPECT_EQ(window.viewController()->registeredKeys().size(), 15);
    EXPECT_NE(qobject_cast<QLabel *>(window.viewController()->rootView()), nullptr);
}

TEST(MainWindowTest, AMissingApplicationLibraryStopsTheWakeUp) {
    MainWindow window;
    EXPECT_THROW(window.awakeFromNib(QStringLiteral("/nonexistent/lib/libApp.so")), engine::AppLoadError);
    EXPECT_EQ(window.viewController(), nullptr);
}

TEST(AppDelegateTest, ClosingTheOnlyWindowQuitsTheProgram) {
    AppDelegate delegate(*qApp);
    MainWindow window;
    window.awakeFromNib(QStringLiteral(FAKE_APP_PATH));
    window.show();
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); }); // only if closing did not quit
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
