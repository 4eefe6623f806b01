#include "host/main_window.h"

#include "engine/view_controller.h"
#include "host/generated_plugin_registrant.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace {

constexpr QSize kPreferredSize(900, 760);
// Room for the window manager's title bar and borders, which are not known before the window shows.
constexpr QSize kFrameAllowance(16, 48);
constexpr char kGeometryKey[] = "window/geometry";

} // namespace

MainWindow::MainWindow(QString placementFile, QWidget *parent)
    : QMainWindow(parent)
    , m_placementFile(std::move(placementFile)) {
    setWindowTitle(QStringLiteral("Vemora"));
    setMinimumSize(360, 480);
    placeOnScreen();
    auto *file = menuBar()->addMenu(tr("&File"));
    auto *quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

MainWindow::Placement MainWindow::placementOn(const QRect &available, const QSize &minimum) {
    const QSize size = kPreferredSize.boundedTo(available.size() - kFrameAllowance).expandedTo(minimum);
    const QSize framed = size + kFrameAllowance;
    return {.frameTopLeft = QPoint(available.x() + std::max(0, (available.width() - framed.width()) / 2),
                                   available.y() + std::max(0, (available.height() - framed.height()) / 2)),
            .size = size};
}

void MainWindow::placeOnScreen() {
    // Qt moves and shrinks a restored window into the free area of a screen that is there now.
    if (!m_placementFile.isEmpty() &&
        restoreGeometry(QSettings(m_placementFile, QSettings::IniFormat).value(kGeometryKey).toByteArray()))
        return;
    const Placement placement = placementOn(screen()->availableGeometry(), minimumSize());
    resize(placement.size);
    // Before the window shows, a move places its frame rather than its content.
    move(placement.frameTopLeft);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (!m_placementFile.isEmpty())
        QSettings(m_placementFile, QSettings::IniFormat).setValue(kGeometryKey, saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::comeForward() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::awakeFromNib(const QString &appLibraryPath) {
    auto controller = std::make_unique<engine::ViewController>(appLibraryPath);
    const QSize size = this->size();
    m_viewController = controller.release();
    setCentralWidget(m_viewController);
    // The size only: setting the whole geometry would turn the placed frame's position into the
    // content's, pushing the title bar up off the screen.
    resize(size);
    RegisterGeneratedPlugins(m_viewController);
}
