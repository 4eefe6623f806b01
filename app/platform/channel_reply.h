#pragma once

#include <QCoroTask>
#include <QVariant>

// The clients call a channel outside any coroutine (so that no argument has to outlive a suspension)
// and hand the pending answer to one of these.

// Gives `convert` of the answer once it arrives.
template <typename Convert>
auto convertReply(QCoro::Task<QVariant> reply, Convert convert)
    -> QCoro::Task<decltype(convert(QVariant()))> {
    // Kept apart from co_return: this compiler destroys temporaries of a co_await inside a co_return twice.
    const QVariant value = co_await std::move(reply);
    co_return convert(value);
}

// Completes when the answer arrives; only its failure matters.
inline QCoro::Task<> ignoreReply(QCoro::Task<QVariant> reply) {
    co_await std::move(reply);
}
