#pragma once

#include <QMainWindow>

namespace engine {
class ViewController;
}

// The program's one window. Its size, title and menu are laid out when it is made; awakeFromNib then
// puts the engine's view in it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Makes the engine's view controller (which loads and starts the application library), makes it the
    // content while keeping the laid-out frame, and registers the native services, all in this turn.
    // Throws engine::AppLoadError when the application library cannot be started.
    void awakeFromNib(const QString &appLibraryPath);

    engine::ViewController *viewController() const { return m_viewController; }

private:
    engine::ViewController *m_viewController = nullptr;
};
