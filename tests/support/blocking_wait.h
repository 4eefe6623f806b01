#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vemora::testing {

// Runs an event loop until `task` finishes and gives its value, or rethrows its exception.
// (QCoro's own waitFor never returns when the task throws.) Fails after `timeoutMs`; the task may finish
// later, so what it finishes into outlives this call.
template <typename T> T blockingWait(QCoro::Task<T> task, int timeoutMs = 10000) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
        bool finished = false;
        QEventLoop *waiting = nullptr;
    };
    auto outcome = std::make_shared<Outcome>();
    auto runner = [](std::shared_ptr<Outcome> outcome, QCoro::Task<T> task) -> QCoro::Task<> {
        try {
            outcome->value.emplace(co_await std::move(task));
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        outcome->finished = true;
        if (outcome->waiting)
            outcome->waiting->quit();
    };
    auto running = runner(outcome, std::move(task));
    if (!outcome->finished) {
        QEventLoop loop;
        outcome->waiting = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        outcome->waiting = nullptr;
    }
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if (!outcome->finished)
        throw std::runtime_error("blockingWait: the task did not finish in time");
    return std::move(*outcome->value);
}

inline void blockingWait(QCoro::Task<> task, int timeoutMs = 10000) {
    auto wrapped = [](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    blockingWait(wrapped(std::move(task)), timeoutMs);
}

} // namespace vemora::testing
