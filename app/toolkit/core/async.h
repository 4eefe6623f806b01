#pragma once

#include "app/toolkit/core/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace vemora::toolkit {

using UncaughtErrorHook = std::function<void(std::exception_ptr)>;

// The entry point installs the hook that records what no caller catches.
void setUncaughtErrorHook(UncaughtErrorHook hook);
// Hands `error` to the installed hook, or logs it when none is installed.
void reportUncaughtError(std::exception_ptr error);

// Thrown by `within` when the object whose work it was has been destroyed in the meantime.
class ContextClosed : public std::exception {
public:
    const char *what() const noexcept override { return "the screen that awaited this has closed"; }
};

// Awaits `task`; afterwards throws ContextClosed when `context` has gone, whether the work succeeded or
// failed, so that a screen's coroutine never touches a closed screen, not even in its error handler:
// `auto users = co_await within(this, api.getUsers());`.
template <typename T> QCoro::Task<T> within(QObject *context, QCoro::Task<T> task) {
    QPointer<QObject> alive(context);
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive)
            throw ContextClosed();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive)
            throw ContextClosed();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*value);
    }
}

// Starts work that nobody waits for. Its failure goes to the uncaught-error hook; a screen that closed
// in the meantime is not a failure.
template <typename T> void unawaited(QCoro::Task<T> task) {
    [](QCoro::Task<T> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (const ContextClosed &) {
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }(std::move(task));
}

// Resumes the awaiting coroutine after `duration` of `clock`'s time, on the event loop.
QCoro::Task<> delay(std::chrono::milliseconds duration, Clock &clock = Clock::system());

} // namespace vemora::toolkit
