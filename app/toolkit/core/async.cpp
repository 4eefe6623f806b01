/*
 * Keeps one process-wide hook for asynchronous errors that nobody awaited, with a logging
 * fallback, and provides a delay that resumes a coroutine from a clock's single shot.
 */
#include "app/toolkit/core/async.h"

#include "app/toolkit/core/wakeup.h"

#include <QCoreApplication>
#include <QDebug>

namespace vemora::toolkit {

namespace {

UncaughtErrorHook &installedHook() {
    static UncaughtErrorHook hook;
    return hook;
}

} // namespace

void setUncaughtErrorHook(UncaughtErrorHook hook) {
    installedHook() = std::move(hook);
}

void reportUncaughtError(std::exception_ptr error) {
    if (installedHook()) {
        // An installed hook takes every report, and nothing is logged then.
        installedHook()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning() << "Uncaught asynchronous error:" << e.what();
    } catch (...) {
        qWarning() << "Uncaught asynchronous error of an unknown type";
    }
}

QCoro::Task<> delay(std::chrono::milliseconds duration, Clock &clock) {
    Wakeup alarm;
    clock.singleShot(duration, QCoreApplication::instance(), [&alarm] { alarm.fire(); });
    co_await alarm;
}

} // namespace vemora::toolkit
