/*
 * Turns a method call into a coroutine task: invoke posts the call to the channel's handler and
 * suspends on a ReplyState that the handler's MethodResult fills. Only the first answer counts. A
 * missing handler or a thrown exception becomes an error reply, and the caller resumes on a later
 * turn, getting the value or the error rethrown as a PlatformException.
 */
#include "engine/method_channel.h"

#include <coroutine>
#include <optional>

namespace engine {

namespace detail {

struct ReplyState {
    BinaryMessenger *messenger = nullptr;
    bool answered = false;
    QVariant value;
    std::optional<PlatformException> error;
    std::coroutine_handle<> waiter;

    void answer() {
        answered = true;
        // Resume the caller on a later turn so that it never runs inside the handler's stack.
        if (waiter)
            messenger->post([handle = waiter] { handle.resume(); });
    }
};

struct ReplyAwaiter {
    std::shared_ptr<ReplyState> state;

    // When the answer came first the coroutine goes on without suspending; waiter is then empty,
    // so answer() posts no resume.
    bool await_ready() const noexcept { return state->answered; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    QVariant await_resume() {
        if (state->error)
            throw *state->error;
        return std::move(state->value);
    }
};

} // namespace detail

void MethodResult::success(QVariant value) const {
    // A second answer, or an error after success, is dropped, so the waiter is resumed at most
    // once.
    if (m_state->answered)
        return;
    m_state->value = std::move(value);
    m_state->answer();
}

void MethodResult::error(QString code, QString message, QVariant details) const {
    if (m_state->answered)
        return;
    m_state->error.emplace(std::move(code), std::move(message), std::move(details));
    m_state->answer();
}

void MethodResult::notImplemented() const {
    error(kNotImplementedCode, QStringLiteral("The service does not implement this method"));
}

namespace {

QCoro::Task<QVariant> invoke(BinaryMessenger *messenger, QString channel, MethodCall call) {
    auto state = std::make_shared<detail::ReplyState>();
    state->messenger = messenger;
    messenger->post([messenger, channel, call = std::move(call), state] {
        const MethodCallHandler *installed = messenger->methodCallHandler(channel);
        if (!installed) {
            MethodResult(state).error(
                kNoHandlerCode,
                QStringLiteral("No handler answers channel %1 (method %2)").arg(channel, call.method));
            return;
        }
        const MethodCallHandler handler = *installed; // a handler may replace itself while running
        try {
            // The handler may keep its MethodResult and answer on a later turn; the caller stays
            // suspended until then.
            handler(call, MethodResult(state));
        } catch (const PlatformException &e) {
            // A handler that answered and then threw keeps its first answer, as error() ignores an
            // answered state.
            MethodResult(state).error(e.code(), e.message(), e.details());
        } catch (const std::exception &e) {
            MethodResult(state).error(QStringLiteral("error"), QString::fromUtf8(e.what()));
        }
    });
    // A named awaiter, not a temporary: GCC 12 destroys a temporary awaited in a co_return twice.
    detail::ReplyAwaiter reply{std::move(state)};
    QVariant value = co_await reply;
    co_return value;
}

} // namespace

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const {
    return invoke(m_messenger, m_name, MethodCall{std::move(method), std::move(arguments)});
}

} // namespace engine
