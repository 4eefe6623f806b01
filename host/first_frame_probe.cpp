#include "host/first_frame_probe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstFrameProbe : public QObject {
public:
    explicit FirstFrameProbe(QWidget *window)
        : QObject(window) {
        m_started.start();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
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
    QElapsedTimer m_started;
};

} // namespace

void installFirstFrameProbe(QWidget *window) {
    if (qEnvironmentVariableIsSet("VEMORA_QUIT_AFTER_FIRST_FRAME"))
        new FirstFrameProbe(window);
}
