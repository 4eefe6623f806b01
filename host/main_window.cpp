#include "host/main_window.h"

#include "engine/view_controller.h"
#include "host/generated_plugin_registrant.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vemora"));
    resize(900, 760);
    setMinimumSize(360, 480);
    auto *file = menuBar()->addMenu(tr("&File"));
    auto *quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::awakeFromNib(const QString &appLibraryPath) {
    auto controller = std::make_unique<engine::ViewController>(appLibraryPath);
    const QRect frame = geometry();
    m_viewController = controller.release();
    setCentralWidget(m_viewController);
    setGeometry(frame);
    RegisterGeneratedPlugins(m_viewController);
}
