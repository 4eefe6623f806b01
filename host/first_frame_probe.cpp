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
        started_.start();
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The frame reaches the screen once this paint returns; quit on the next turn.
            QTimer::singleShot(0, qApp, [elapsed = started_.nsecsElapsed()] {
                std::printf("first frame after %.3f ms\n", double(elapsed) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QElapsedTimer started_;
};

} // namespace

void installFirstFrameProbe(QWidget *window) {
    if (qEnvironmentVariableIsSet("VEMORA_QUIT_AFTER_FIRST_FRAME"))
        new FirstFrameProbe(window);
}
