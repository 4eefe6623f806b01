/*
 * Exercises MethodChannel from the caller's side. Each test installs a handler on the fixture's
 * channel, invokes a method and drives the returned task to completion with blockingWait. The
 * handler receives the method name and arguments and answers through a MethodResult, either at
 * once or later. Answered errors, thrown exceptions and a missing handler all reach the caller as
 * PlatformException with a code and a message. TearDown clears the handler so a lambda capturing a
 * finished test's locals is not left installed.
 */
#include "engine/method_channel.h"
#include "tests/support/blocking_wait.h"

#include <QTimer>

#include <gtest/gtest.h>

using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodResult;
using engine::PlatformException;
using vemora::testing::blockingWait;

namespace {

class MethodChannelTest : public ::testing::Test {
protected:
    MethodChannel channel{QStringLiteral("test/method")};
    void TearDown() override { channel.setMethodCallHandler(nullptr); }
};

// Blocks on the call and returns the PlatformException it raised. A call that succeeds makes this
// throw runtime_error, so the test fails instead of checking a default exception.
PlatformException invokeExpectingError(const MethodChannel &channel, const QString &method) {
    try {
        blockingWait(channel.invokeMethod(method));
    } catch (const PlatformException &e) {
        return e;
    }
    throw std::runtime_error("the call did not fail");
}

TEST_F(MethodChannelTest, AnswerArrivesOnALaterTurnWithTheHandlersValue) {
    QString seenMethod;
    QVariant seenArgument;
    channel.setMethodCallHandler([&](const MethodCall &call, MethodResult result) {
        seenMethod = call.method;
        seenArgument = call.arguments;
        result.success(call.arguments.toInt() * 2);
    });

    auto task = channel.invokeMethod(QStringLiteral("double"), 21);
    // invokeMethod has already returned, yet the handler has not run. The answer is produced on a
    // later event-loop turn, which blockingWait drives.
    EXPECT_TRUE(seenMethod.isEmpty()) << "the handler must not run inside the caller's call";

    EXPECT_EQ(blockingWait(std::move(task)).toInt(), 42);
    EXPECT_EQ(seenMethod, "double");
    EXPECT_EQ(seenArgument.toInt(), 21);
}

TEST_F(MethodChannelTest, HandlerMayAnswerLaterAndOnlyTheFirstAnswerCounts) {
    channel.setMethodCallHandler([](const MethodCall &, MethodResult result) {
        // The copy of result captured by the timer answers 20 ms after the handler has returned.
        // The error sent after the success is dropped, so the task yields "late".
        QTimer::singleShot(20, [result] {
            result.success(QStringLiteral("late"));
            result.error(QStringLiteral("ignored"), QStringLiteral("a second answer"));
        });
    });
    EXPECT_EQ(blockingWait(channel.invokeMethod(QStringLiteral("slow"))).toString(), "late");
}

TEST_F(MethodChannelTest, ErrorsReachTheCallerAsPlatformExceptions) {
    struct Case {
        const char *method;
        const char *code;
        const char *message;
    };
    // Each row pairs a method with the code and message the caller must see. The rows cover an
    // answered error, a thrown PlatformException, a thrown std exception (reported with code
    // "error" and its what() text) and notImplemented (reported as kNotImplementedCode).
    const Case cases[] = {
        {"answerError", "bad_argument", "the argument is wrong"},
        {"throwPlatform", "thrown_code", "thrown message"},
        {"throwStd", "error", "plain failure"},
        {"unknown", engine::kNotImplementedCode, "The service does not implement this method"},
    };
    channel.setMethodCallHandler([](const MethodCall &call, MethodResult result) {
        if (call.method == "answerError")
            result.error(QStringLiteral("bad_argument"), QStringLiteral("the argument is wrong"));
        else if (call.method == "throwPlatform")
            throw PlatformException(QStringLiteral("thrown_code"), QStringLiteral("thrown message"));
        else if (call.method == "throwStd")
            throw std::runtime_error("plain failure");
        else
            result.notImplemented();
    });
    for (const Case &c : cases) {
        const PlatformException e = invokeExpectingError(channel, QString::fromLatin1(c.method));
        EXPECT_EQ(e.code(), c.code) << c.method;
        EXPECT_EQ(e.message(), c.message) << c.method;
    }
}

TEST_F(MethodChannelTest, ChannelWithoutHandlerFailsClearly) {
    // A fresh channel that has no handler; the error message must name the channel so the failure
    // points at it.
    const PlatformException e = invokeExpectingError(MethodChannel(QStringLiteral("test/nobody")), "ping");
    EXPECT_EQ(e.code(), engine::kNoHandlerCode);
    EXPECT_TRUE(e.message().contains("test/nobody")) << e.message().toStdString();
}

} // namespace
