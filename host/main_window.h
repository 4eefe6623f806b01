#pragma once

#include <QMainWindow>

namespace engine {
class ViewController;
}

// The program's one window. Its size, place, title and menu are laid out when it is made; awakeFromNib
// then puts the engine's view in it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Makes the engine's view controller (which loads and starts the application library), makes it the
    // content while keeping the laid-out frame, and registers the native services, all in this turn.
    // Throws engine::AppLoadError when the application library cannot be started.
    void awakeFromNib(const QString &appLibraryPath);

    engine::ViewController *viewController() const { return m_viewController; }

    struct Placement {
        QPoint frameTopLeft;
        QSize size; // of the content, inside the frame
    };
    // Where the window opens on a screen whose free area is `available`: centred and whole there, a
    // frame's allowance included, as far as `minimum` fits; never above or left of that area.
    static Placement placementOn(const QRect &available, const QSize &minimum);

private:
    // Places the window on the screen it starts on.
    void placeOnScreen();

    engine::ViewController *m_viewController = nullptr;
};
