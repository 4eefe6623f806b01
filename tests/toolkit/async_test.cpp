/*
 * Tests the toolkit's coroutine helpers and its reporting of exceptions from event handlers. A
 * fixture installs an uncaught-error hook that records each message, and a manual clock lets a
 * test move time by hand, so a delayed coroutine resumes exactly when `advance` is called. The
 * tests show that an unawaited failure reaches the hook when it happens, that work tied to a
 * deleted screen by `within` neither resumes nor reports, and that a handler's throw is reported
 * while the event loop runs on.
 */
#include "app/toolkit/core/async.h"
#include "app/toolkit/framework_errors.h"
#include "tests/support/blocking_wait.h"
#include "tests/toolkit/manual_clock.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace vemora::toolkit;

namespace {

// Rethrows to read the message; every error these tests raise derives from std::exception.
std::string messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    }
}

class AsyncTest : public ::testing::Test {
protected:
    // The destructor clears the hook so that a later test does not write into this fixture's freed
    // vector.
    AsyncTest() {
        setUncaughtErrorHook([this](std::exception_ptr error) { uncaught.push_back(messageOf(error)); });
    }
    ~AsyncTest() override { setUncaughtErrorHook({}); }

    std::vector<std::string> uncaught;
    vemora::testing::ManualClock clock;
};

// Fails only once the clock has moved by 1 s, so a test can look both before and after the
// failure.
QCoro::Task<> failLater(vemora::testing::ManualClock &clock) {
    auto waiting = delay(1s, clock);
    co_await std::move(waiting);
    throw std::runtime_error("write refused");
}

TEST_F(AsyncTest, AnUnawaitedFailureReachesTheHookWhenItHappens) {
    // Nothing awaits the task, so its error can only go to the hook, and only at the moment of the
    // throw.
    unawaited(failLater(clock));
    EXPECT_TRUE(uncaught.empty());
    clock.advance(1s);
    EXPECT_EQ(uncaught, std::vector<std::string>{"write refused"});
}

// A screen whose look-up answers after a delay and then opens a dialog.
class LookUpScreen : public QLabel {
public:
    explicit LookUpScreen(vemora::testing::ManualClock &clock)
        : m_clock(clock) {
        setText("loading");
    }

    QCoro::Task<> lookUp() {
        // Tied to this screen by `within`: once the screen is deleted, the rest of the body never
        // runs on the freed label.
        auto looking = within(this, delay(2s, m_clock));
        co_await std::move(looking);
        setText("loaded");
        ++*dialogsOpened;
    }

    int *dialogsOpened = nullptr;

private:
    vemora::testing::ManualClock &m_clock;
};

TEST_F(AsyncTest, AGuardedCoroutineThatResumesAfterItsScreenClosedDoesNothing) {
    int dialogs = 0;
    QPointer<LookUpScreen> open = new LookUpScreen(clock);
    open->dialogsOpened = &dialogs;
    unawaited(open->lookUp());
    auto *closing = new LookUpScreen(clock);
    closing->dialogsOpened = &dialogs;
    unawaited(closing->lookUp());
    // Deleted while its look-up still waits on the clock.
    delete closing;

    clock.advance(2s);

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(open->text(), "loaded");
    EXPECT_TRUE(uncaught.empty()); // a closed screen is no failure
    delete open;
}

// A screen whose save fails after its screen has closed: its error handler must not run.
class SavingScreen : public QLabel {
public:
    explicit SavingScreen(vemora::testing::ManualClock &clock)
        : m_clock(clock) {}

    // A ContextClosed means the screen is gone: it is passed on, not handled, and the test expects
    // it not to show as an uncaught failure.
    QCoro::Task<> save() {
        try {
            auto saving = within(this, failLater(m_clock));
            co_await std::move(saving);
        } catch (const ContextClosed &) {
            throw;
        } catch (const std::exception &) {
            setText("try again"); // would touch a freed screen
            ++*errorsShown;
        }
    }

    int *errorsShown = nullptr;

private:
    vemora::testing::ManualClock &m_clock;
};

TEST_F(AsyncTest, AGuardedCoroutineWhoseWorkFailsAfterItsScreenClosedDoesNothing) {
    int errors = 0;
    QPointer<SavingScreen> open = new SavingScreen(clock);
    open->errorsShown = &errors;
    unawaited(open->save());
    auto *closing = new SavingScreen(clock);
    closing->errorsShown = &errors;
    unawaited(closing->save());
    delete closing;

    // At 1 s both saves fail, but only the open screen's handler runs.
    clock.advance(1s);

    EXPECT_EQ(errors, 1);
    EXPECT_EQ(open->text(), "try again");
    EXPECT_TRUE(uncaught.empty());
    delete open;
}

TEST_F(AsyncTest, DelayResumesOnTheEventLoopAfterItsTime) {
    const auto started = std::chrono::steady_clock::now();
    vemora::testing::blockingWait(delay(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);
}

// Throws from the handlers a member's input and the painter reach.
class FaultyWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("tap handler failed"); }
    void paintEvent(QPaintEvent *) override { throw std::runtime_error("paint failed"); }
};

TEST(FrameworkErrors, ExceptionsFromEventHandlersAndPaintAreReportedAndTheProgramRunsOn) {
    std::vector<std::pair<std::string, QEvent::Type>> reported;
    setFrameworkErrorHook([&](std::exception_ptr error, QObject *, QEvent::Type type) {
        reported.emplace_back(messageOf(error), type);
    });
    FaultyWidget widget;
    widget.resize(50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    reported.clear(); // the first exposure painted already

    // Through the window, as the window system delivers a click.
    QTest::mouseClick(widget.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    // grab paints through paintEvent at once, so the paint failure is reported right after the
    // click's.
    widget.grab();
    bool timerRan = false;
    // A timer posted after both throws checks that the event loop still dispatches.
    QTimer::singleShot(0, &widget, [&] { timerRan = true; });
    QTest::qWait(5);

    // At least two, since the window may be painted again during the wait; the first two must be
    // the click and then the grab's paint.
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[0], std::pair(std::string("tap handler failed"), QEvent::MouseButtonPress));
    EXPECT_EQ(reported[1], std::pair(std::string("paint failed"), QEvent::Paint));
    EXPECT_TRUE(timerRan);
    // Cleared so later tests do not call into this test's `reported`, which will be gone.
    setFrameworkErrorHook({});
}

} // namespace
