#include "host/first_frame_probe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Watches the paints of the whole program, so that a screen deep inside the window is seen too.
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(QWidget *window, QByteArray screenClass)
        : QObject(window)
        , m_window(window)
        , m_screenClass(std::move(screenClass)) {
        m_started.start();
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && isAwaited(watched)) {
            qApp->removeEventFilter(this);
            // The frame reaches the screen once this paint returns; quit on the next turn.
            QTimer::singleShot(0, qApp, [elapsed = m_started.nsecsElapsed()] {
                std::printf("first frame after %.3f ms\n", double(elapsed) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool isAwaited(QObject *painted) const {
        return m_screenClass.isEmpty() ? painted == m_window : painted->inherits(m_screenClass.constData());
    }

    QWidget *m_window;
    QByteArray m_screenClass;
    QElapsedTimer m_started;
};

} // namespace

void installFirstFrameProbe(QWidget *window) {
    if (qEnvironmentVariableIsSet("VEMORA_QUIT_AFTER_FIRST_FRAME"))
        new FirstFrameProbe(window, qgetenv("VEMORA_FIRST_FRAME_OF"));
}
