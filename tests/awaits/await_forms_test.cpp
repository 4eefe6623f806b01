#include "tests/support/blocking_wait.h"
#include "tests/support/spin_until.h"
#include "tests/support/table_cases.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

// The forms of awaiting that the build's check lets through, run with values that own heap memory: a
// value destroyed twice or read after its end stops the test under the sanitizers, and a count of live
// values shows one that was never destroyed. (The forms the check refuses crash here.)
namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using namespace std::chrono_literals;

int g_alive = 0;

struct Tracked {
    explicit Tracked(const char *text)
        : text(std::string(text) + " long enough to be kept on the heap") {
        ++g_alive;
    }
    Tracked(const Tracked &other)
        : text(other.text) {
        ++g_alive;
    }
    ~Tracked() { --g_alive; }
    int size() const { return int(text.size()); }

    std::string text;
};

Tracked make(const char *text) {
    return Tracked(text);
}
int sizeOf(const char *text) {
    return make(text).size();
}

QCoro::Task<int> sizeLater(Tracked value) {
    co_await QCoro::sleepFor(1ms);
    co_return value.size();
}
QCoro::Task<bool> trueLater(Tracked value) {
    co_await QCoro::sleepFor(1ms);
    co_return value.size() > 0;
}
QCoro::Task<Tracked> madeLater(const char *text) {
    co_await QCoro::sleepFor(1ms);
    co_return Tracked(text);
}

struct AwaitForm {
    const char *name;
    std::function<QCoro::Task<int>()> run;
    std::function<int()> expected;
};

class AwaitFormTest : public ::testing::TestWithParam<AwaitForm> {};

TEST_P(AwaitFormTest, GivesItsValueAndEndsEveryTemporaryOnce) {
    const int before = g_alive;
    EXPECT_EQ(blockingWait(GetParam().run()), GetParam().expected());
    // A finished task's frame goes once the turn that resumed its awaiter is over.
    EXPECT_TRUE(spinUntil([&] { return g_alive == before; }));
}

INSTANTIATE_TEST_SUITE_P(
    Allowed, AwaitFormTest,
    ::testing::Values(AwaitForm{"directCallWithATemporaryArgument",
                                []() -> QCoro::Task<int> { co_return co_await sizeLater(make("a")); },
                                [] { return sizeOf("a"); }},
                      AwaitForm{"negatedOperand",
                                []() -> QCoro::Task<int> {
                                    const bool missing = !co_await trueLater(make("a"));
                                    co_return int(missing);
                                },
                                [] { return 0; }},
                      AwaitForm{"operandsOfASum",
                                []() -> QCoro::Task<int> {
                                    co_return co_await sizeLater(make("a")) + co_await sizeLater(make("bb"));
                                },
                                [] { return sizeOf("a") + sizeOf("bb"); }},
                      AwaitForm{
                          "awaitInAnArgumentOfAnAwaitedCall",
                          []() -> QCoro::Task<int> { co_return co_await sizeLater(co_await madeLater("a")); },
                          [] { return sizeOf("a"); }},
                      AwaitForm{"resultBoundToAReference",
                                []() -> QCoro::Task<int> {
                                    const Tracked &kept = co_await madeLater("a");
                                    co_return kept.size();
                                },
                                [] { return sizeOf("a"); }},
                      AwaitForm{"localTestedInAnIf",
                                []() -> QCoro::Task<int> {
                                    QCoro::Task<bool> asking = trueLater(make("a"));
                                    const bool found = co_await std::move(asking);
                                    if (found)
                                        co_return 1;
                                    co_return 0;
                                },
                                [] { return 1; }}),
    vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
