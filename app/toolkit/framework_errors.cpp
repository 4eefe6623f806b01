#include "app/toolkit/framework_errors.h"

#include <QCoreApplication>

namespace vemora::toolkit {

namespace {

FrameworkErrorHook &installedHook() {
    static FrameworkErrorHook hook;
    return hook;
}

// Qt offers a library no way to override the application's notify(); it does call this hook in front
// of every delivery. Delivering the event from here puts a try block around every handler.
bool deliverGuarded(void **data) {
    if (!QCoreApplication::instance())
        return false;
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    auto *result = static_cast<bool *>(data[2]);
    const QEvent::Type type = event->type();
    try {
        *result = QCoreApplication::instance()->notify(receiver, event);
    } catch (...) {
        *result = true;
        if (installedHook())
            installedHook()(std::current_exception(), receiver, type);
    }
    return true;
}

} // namespace

void setFrameworkErrorHook(FrameworkErrorHook hook) {
    static const bool registered =
        QInternal::registerCallback(QInternal::EventNotifyCallback, deliverGuarded);
    Q_UNUSED(registered);
    installedHook() = std::move(hook);
}

} // namespace vemora::toolkit
