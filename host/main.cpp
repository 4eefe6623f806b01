#include "common/data_folders.h"
#include "engine/start_failure.h"
#include "engine/view_controller.h"
#include "host/app_delegate.h"
#include "host/cloud_setup.h"
#include "host/first_frame_probe.h"
#include "host/main_window.h"
#include "host/services/cloud_backend.h"
#include "host/single_instance.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>

#include <cstring>

int main(int argc, char *argv[]) {
    // A step of the deployment, run where there may be no display.
    if (argc == 2 && std::strcmp(argv[1], "--set-up-cloud") == 0) {
        QCoreApplication setup(argc, argv);
        return setUpCloud();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vemora"));
    // Ties the window to the installed menu entry, so the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vemora"));
    AppDelegate delegate(application);

    const QString deviceFolder = vemora::deviceFolder();
    SingleInstance instance;
    switch (instance.claim(deviceFolder)) {
    case SingleInstance::Claim::Held:
        break;
    case SingleInstance::Claim::Forwarded:
        return 0;
    case SingleInstance::Claim::HeldElsewhere:
        engine::reportStartFailure(
            QStringLiteral("Vemora is already running for the folder %1").arg(deviceFolder));
        return 1;
    }

    MainWindow window(QDir(deviceFolder).filePath(QStringLiteral("window.ini")));
    QObject::connect(&instance, &SingleInstance::forwardRequested, &window, &MainWindow::comeForward);
    installFirstFrameProbe(&window);
    try {
        window.awakeFromNib(engine::ViewController::defaultAppLibraryPath());
    } catch (const engine::AppLoadError &error) {
        engine::reportStartFailure(QString::fromUtf8(error.what()));
        return 1;
    }
    // The window appears with the application's first view, so a start that fails shows nothing.
    auto *controller = window.viewController();
    if (controller->rootView())
        window.show();
    else
        QObject::connect(
            controller, &engine::ViewController::rootViewChanged, &window, [&window] { window.show(); },
            Qt::SingleShotConnection);
    const int exitCode = QApplication::exec();
    // The window is gone; the writes it asked for are finished before the process ends.
    window.hide();
    CloudBackend::instance().close();
    return exitCode;
}
