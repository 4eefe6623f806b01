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
    // `placementFile` keeps the window's size and place from one run to the next; none: centred each time.
    explicit MainWindow(QString placementFile = {}, QWidget *parent = nullptr);

    // Makes the engine's view controller (which loads and starts the application library), makes it the
    // content while keeping the laid-out frame, and registers the native services, all in this turn.
    // Throws engine::AppLoadError when the application library cannot be started.
    void awakeFromNib(const QString &appLibraryPath);

    engine::ViewController *viewController() const { return m_viewController; }
    // Shows the window in front, as when another copy was started for the same folder.
    void comeForward();

    struct Placement {
        QPoint frameTopLeft;
        QSize size; // of the content, inside the frame
    };
    // Where the window opens on a screen whose free area is `available`: centred and whole there, a
    // frame's allowance included, as far as `minimum` fits; never above or left of that area.
    static Placement placementOn(const QRect &available, const QSize &minimum);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Places the window on the screen it starts on: where it was last closed, kept whole on a screen
    // that is there now, or centred the first time.
    void placeOnScreen();

    QString m_placementFile;
    engine::ViewController *m_viewController = nullptr;
};
