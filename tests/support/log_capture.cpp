/*
 * Only one capture is active at a time: each new one installs keepMessage, keeps the previous
 * handler and the capture it hides, and restores both when it ends, so captures must end in the
 * reverse of their creation order.
 */
#include "tests/support/log_capture.h"

namespace vemora::testing {

namespace {
LogCapture *active = nullptr;
}

void keepMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    LogCapture *capture = active;
    if (!capture)
        return;
    capture->allMessages_.append(message);
    if (type == QtDebugMsg)
        capture->lines_.append(message);
    // Hands the message on, so the earlier handler and any outer output still see it.
    if (capture->previous_)
        capture->previous_(type, context, message);
}

LogCapture::LogCapture()
    : outer_(active)
    , previous_(qInstallMessageHandler(keepMessage)) {
    active = this;
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    active = outer_;
}

QStringList LogCapture::startingWith(const QString &prefix) const {
    QStringList found;
    for (const QString &line : lines_)
        if (line.startsWith(prefix))
            found.append(line);
    return found;
}

} // namespace vemora::testing
