#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace vemora::testing {

// Runs an event loop until `task` finishes and gives its value, or rethrows its exception.
// (QCoro's own waitFor never returns when the task throws.) Fails after `timeoutMs`.
template <typename T> T blockingWait(QCoro::Task<T> task, int timeoutMs = 10000) {
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr failure;
    bool finished = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        loop.quit();
    };
    auto running = runner();
    if (!finished) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (!finished)
        throw std::runtime_error("blockingWait: the task did not finish in time");
    return std::move(*value);
}

inline void blockingWait(QCoro::Task<> task, int timeoutMs = 10000) {
    auto wrapped = [](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    blockingWait(wrapped(std::move(task)), timeoutMs);
}

} // namespace vemora::testing
