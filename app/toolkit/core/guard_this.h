#pragma once

#include "app/toolkit/core/async.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// A member coroutine of an object that can close (a screen, its state, a widget, a dialog) names that
// object once, at its top:
//
//     QCoro::Task<> ChatScreen::_sendMessage() {
//         co_await guardThis(this);
//         ...
//
// From then on, every resumption after the object is gone ends the coroutine quietly: its frame is
// destroyed without running another statement of it, and whoever awaits it gets ContextClosed (which
// `unawaited` and `within` already take as a closed screen). Without the guard, a member coroutine runs
// as any QCoro::Task does.
namespace vemora::toolkit {

struct CoroutineOwner {
    const QObject *object;
};

inline CoroutineOwner guardThis(const QObject *owner) {
    return {owner};
}

// What `co_await outlivesItsObject()` names: at the top of a member coroutine that must run to its end
// after its object has gone (a message sent from a chat that closed meanwhile), no owner, on purpose. Such
// a coroutine copies what it needs of its object before its first wait and touches nothing of it after.
struct NoOwner {};

inline NoOwner outlivesItsObject() {
    return {};
}

namespace guard_detail {

// The awaitable's awaiter, as co_await would find it.
template <typename A> decltype(auto) awaiterOf(A &&awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); })
        return std::forward<A>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); })
        return operator co_await(std::forward<A>(awaitable));
    else
        return std::forward<A>(awaitable);
}

// Where the adapter that the caller holds waits for the guarded coroutine; outlives the guarded frame.
struct Waiting {
    std::coroutine_handle<> adapter;
    bool closed = false;
};

// Resumed in place of a guarded coroutine that suspended; hands the resumption on to it only while its
// owner lives, else ends it. A coroutine of its own, since whatever resumes takes a coroutine handle.
class Gate {
public:
    struct promise_type {
        Gate get_return_object() { return Gate(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Runs to its first wait at once, so that its first resumption is a guarded one.
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Gate() = default;
    Gate(Gate &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {})) {}
    Gate &operator=(Gate &&other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    // Destroyed on a later turn: the gate may be the very coroutine whose resumption ended the guarded one.
    ~Gate() {
        if (!m_handle)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle = m_handle] { handle.destroy(); }, Qt::QueuedConnection);
    }

    std::coroutine_handle<> handle() const { return m_handle; }

private:
    explicit Gate(std::coroutine_handle<promise_type> handle)
        : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

// What a guarded promise knows whatever its result type.
class GuardedPromiseBase {
public:
    std::suspend_never initial_suspend() const noexcept { return {}; }

    auto final_suspend() const noexcept {
        struct ToAdapter {
            std::coroutine_handle<> adapter;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<>) const noexcept { return adapter; }
            void await_resume() const noexcept {}
        };
        return ToAdapter{m_waiting->adapter};
    }

    void unhandled_exception() { m_failure = std::current_exception(); }

    void setWaiting(Waiting *waiting) { m_waiting = waiting; }
    std::exception_ptr failure() const { return m_failure; }

    // co_await guardThis(this): names the owner and goes on at once.
    std::suspend_never await_transform(CoroutineOwner owner) {
        m_owner = owner.object;
        m_guarded = true;
        if (!m_gate.handle())
            m_gate = pass(this);
        return {};
    }

    std::suspend_never await_transform(NoOwner) { return {}; }

    // Every other await; once guarded, its resumption goes through the gate.
    template <typename A> auto await_transform(A &&awaitable) {
        using Transformed =
            decltype(QCoro::detail::TaskPromiseBase().await_transform(std::forward<A>(awaitable)));
        return Guarded<Transformed>(*this, std::forward<A>(awaitable));
    }

protected:
    GuardedPromiseBase() = default;
    void setSelf(std::coroutine_handle<> self) { m_self = self; }

private:
    template <typename Transformed> class Guarded {
        // A task's awaiter is made for the await; an awaiter that the promise gave is used as it is.
        static constexpr bool madeByCoAwait =
            !std::is_reference_v<decltype(awaiterOf(std::declval<Transformed>()))>;
        struct None {};

    public:
        template <typename A>
        Guarded(GuardedPromiseBase &promise, A &&awaitable)
            : m_promise(promise)
            , m_awaitable(QCoro::detail::TaskPromiseBase().await_transform(std::forward<A>(awaitable))) {
            if constexpr (madeByCoAwait)
                m_made.emplace(awaiterOf(static_cast<Transformed &&>(m_awaitable)));
        }

        bool await_ready() { return awaiter().await_ready(); }
        auto await_suspend(std::coroutine_handle<> self) {
            return awaiter().await_suspend(m_promise.m_guarded ? m_promise.m_gate.handle() : self);
        }
        decltype(auto) await_resume() { return awaiter().await_resume(); }

    private:
        auto &awaiter() {
            if constexpr (madeByCoAwait)
                return *m_made;
            else
                return m_awaitable;
        }

        GuardedPromiseBase &m_promise;
        // By value for a task or an awaiter made for this await; by reference for an awaitable that lives in
        // the awaiting statement.
        Transformed m_awaitable;
        std::conditional_t<
            madeByCoAwait,
            std::optional<std::remove_cvref_t<decltype(awaiterOf(std::declval<Transformed>()))>>, None>
            m_made;
    };

    // The gate's life: each resumption goes on to the guarded coroutine, or ends it once its owner is gone.
    static Gate pass(GuardedPromiseBase *promise) {
        for (;;) {
            co_await std::suspend_always{};
            promise->resumeOrEnd();
        }
    }

    // The guarded frame ends here, its gate with it (on a later turn); the adapter then throws ContextClosed.
    void resumeOrEnd() {
        if (m_owner) {
            m_self.resume();
            return;
        }
        Waiting *waiting = m_waiting;
        m_self.destroy();
        waiting->closed = true;
        waiting->adapter.resume();
    }

    std::coroutine_handle<> m_self;
    Waiting *m_waiting = nullptr;
    QPointer<const QObject> m_owner;
    bool m_guarded = false;
    Gate m_gate;
    std::exception_ptr m_failure;
};

template <typename T> class GuardedPromise;

// Awaited by the QCoro task that the caller holds: takes the guarded coroutine's result, then its frame.
template <typename T> class AdapterAwaiter {
public:
    explicit AdapterAwaiter(std::coroutine_handle<GuardedPromise<T>> guarded)
        : m_guarded(guarded) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> adapter) {
        m_waiting.adapter = adapter;
        m_guarded.promise().setWaiting(&m_waiting);
    }
    T await_resume() {
        if (m_waiting.closed)
            throw ContextClosed();
        const std::coroutine_handle<GuardedPromise<T>> guarded = m_guarded;
        const std::exception_ptr failure = guarded.promise().failure();
        if constexpr (std::is_void_v<T>) {
            guarded.destroy();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> value = guarded.promise().takeValue();
            guarded.destroy();
            if (failure)
                std::rethrow_exception(failure);
            return std::move(*value);
        }
    }

private:
    std::coroutine_handle<GuardedPromise<T>> m_guarded;
    Waiting m_waiting;
};

template <typename T> QCoro::Task<T> adapt(std::coroutine_handle<GuardedPromise<T>> guarded) {
    co_return co_await AdapterAwaiter<T>(guarded);
}

template <> inline QCoro::Task<void> adapt(std::coroutine_handle<GuardedPromise<void>> guarded) {
    co_await AdapterAwaiter<void>(guarded);
}

template <typename T> class GuardedPromise : public GuardedPromiseBase {
public:
    GuardedPromise() { setSelf(std::coroutine_handle<GuardedPromise>::from_promise(*this)); }
    // The adapter starts at once and waits for this coroutine, which then runs its body eagerly, as a
    // QCoro task does.
    QCoro::Task<T> get_return_object() {
        return adapt(std::coroutine_handle<GuardedPromise>::from_promise(*this));
    }
    template <typename V> void return_value(V &&value) { m_value.emplace(std::forward<V>(value)); }
    std::optional<T> takeValue() { return std::move(m_value); }

private:
    std::optional<T> m_value;
};

template <> class GuardedPromise<void> : public GuardedPromiseBase {
public:
    GuardedPromise() { setSelf(std::coroutine_handle<GuardedPromise>::from_promise(*this)); }
    QCoro::Task<void> get_return_object() {
        return adapt(std::coroutine_handle<GuardedPromise>::from_promise(*this));
    }
    void return_void() {}
};

} // namespace guard_detail
} // namespace vemora::toolkit

namespace vemora::toolkit::guard_detail {
// A lambda is incomplete inside its own body, where its coroutine is made; it is never an owner.
template <typename Owner>
concept QObjectOwner = requires {
    sizeof(Owner);
}
&&std::derived_from<Owner, QObject>;
} // namespace vemora::toolkit::guard_detail

// Member coroutines of QObjects returning a QCoro task take the guarded promise, so that they can name
// their owner.
namespace std {
template <typename T, typename Owner, typename... Args>
requires vemora::toolkit::guard_detail::QObjectOwner<remove_cvref_t<Owner>>
struct coroutine_traits<QCoro::Task<T>, Owner &, Args...> {
    using promise_type = vemora::toolkit::guard_detail::GuardedPromise<T>;
};
} // namespace std
