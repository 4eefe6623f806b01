#include "app/toolkit/core/guard_this.h"
#include "tests/support/blocking_wait.h"
#include "tests/toolkit/manual_clock.h"

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

// Counts the locals that a coroutine's frame destroyed.
struct Local {
    explicit Local(int &destroyed)
        : destroyed(destroyed) {}
    ~Local() { ++destroyed; }
    int &destroyed;
};

QCoro::Task<int> answerLater(vemora::testing::ManualClock &clock, int value) {
    co_await delay(1s, clock);
    co_return value;
}

// A screen's state: each step it reaches after a wait is recorded.
class State : public QObject {
    Q_OBJECT
public:
    explicit State(vemora::testing::ManualClock &clock, std::vector<std::string> &steps)
        : m_clock(clock)
        , m_steps(steps) {}

    QCoro::Task<int> guarded(int &destroyed) {
        co_await guardThis(this);
        const Local local(destroyed);
        const int first = co_await answerLater(m_clock, 1);
        m_steps.push_back("first");
        auto second = answerLater(m_clock, 2);
        const int got = co_await second; // a task awaited as a named value
        m_steps.push_back("second");
        co_return first + got;
    }

    QCoro::Task<> guardedFailure() {
        co_await guardThis(this);
        co_await delay(1s, m_clock);
        m_steps.push_back("failing");
        throw std::runtime_error("write refused");
    }

    QCoro::Task<> guardedSignal() {
        co_await guardThis(this);
        co_await qCoro(this, &State::answered);
        m_steps.push_back("answered");
    }

    // Copies what it needs before its wait, as work that may outlive its object must.
    QCoro::Task<int> unguarded() {
        std::vector<std::string> &steps = m_steps;
        co_await delay(1s, m_clock);
        steps.push_back("unguarded");
        co_return 7;
    }

signals:
    void answered();

private:
    vemora::testing::ManualClock &m_clock;
    std::vector<std::string> &m_steps;
};

class GuardThisTest : public ::testing::Test {
protected:
    vemora::testing::ManualClock clock;
    std::vector<std::string> steps;
    std::unique_ptr<State> state = std::make_unique<State>(clock, steps);
};

TEST_F(GuardThisTest, AGuardedCoroutineRunsAsAnyWhileItsOwnerLives) {
    int destroyed = 0;
    QCoro::Task<int> running = state->guarded(destroyed);
    clock.advance(1s);
    clock.advance(1s);
    EXPECT_EQ(vemora::testing::blockingWait(std::move(running)), 3);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(destroyed, 1);

    QCoro::Task<> failing = state->guardedFailure();
    clock.advance(1s);
    EXPECT_THROW(vemora::testing::blockingWait(std::move(failing)), std::runtime_error);
}

// Whatever it awaited, a resumption after the owner went runs nothing more of the coroutine: its
// locals are destroyed and its awaiter hears that its context closed.
TEST_F(GuardThisTest, AResumptionAfterTheOwnerWentEndsTheCoroutineQuietly) {
    int destroyed = 0;
    QCoro::Task<int> afterTheFirst = state->guarded(destroyed);
    clock.advance(1s); // "first"
    QCoro::Task<> signalled = state->guardedSignal();
    QCoro::Task<> failing = state->guardedFailure();
    state.reset();
    clock.advance(1s);
    EXPECT_THROW(vemora::testing::blockingWait(std::move(afterTheFirst)), ContextClosed);
    EXPECT_THROW(vemora::testing::blockingWait(std::move(failing)), ContextClosed);
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    EXPECT_EQ(destroyed, 1);
    // Its signal went with it: the coroutine waiting for it never resumes, and is no failure.
    EXPECT_FALSE(signalled.isReady());
}

TEST_F(GuardThisTest, AnUnguardedMemberCoroutineOutlivesItsObject) {
    QCoro::Task<int> running = state->unguarded();
    state.reset();
    clock.advance(1s);
    EXPECT_EQ(vemora::testing::blockingWait(std::move(running)), 7);
    EXPECT_EQ(steps, std::vector<std::string>{"unguarded"});
}

TEST_F(GuardThisTest, UnawaitedWorkOfAClosedOwnerIsNoFailure) {
    std::vector<std::string> uncaught;
    setUncaughtErrorHook([&](std::exception_ptr) { uncaught.push_back("failure"); });
    unawaited(state->guardedFailure());
    state.reset();
    clock.advance(1s);
    setUncaughtErrorHook({});
    EXPECT_TRUE(uncaught.empty());
    EXPECT_TRUE(steps.empty());
}

} // namespace

#include "guard_this_test.moc"
