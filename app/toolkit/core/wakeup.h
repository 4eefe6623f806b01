#pragma once

#include <coroutine>
#include <vector>

namespace vemora::toolkit {

// Something coroutines can wait for until another part of the program announces it. Waiters resume on
// the next turn of the event loop, never inside the announcing call; unlike waiting on a signal, the
// object that announces may go away together with the last waiter.
class Wakeup {
public:
    Wakeup() = default;
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;

    auto operator co_await() noexcept {
        struct Awaiter {
            Wakeup *wakeup;
            bool await_ready() const noexcept { return wakeup->m_fired; }
            void await_suspend(std::coroutine_handle<> waiter) { wakeup->m_waiting.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    void fire();

private:
    bool m_fired = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace vemora::toolkit
