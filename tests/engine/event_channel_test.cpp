/*
 * Tests the engine's EventChannel from both ends. The fixture registers a stream handler that
 * records each listen's arguments and sink and each cancelled sink's id. The tests listen through
 * the channel with Received's callbacks, then settle the event loop so queued messages cross. They
 * check delivery order, that nothing follows an end or a cancel, that a cancel reaches the
 * handler, that destroying a subscription cancels, and the error a listener gets when no handler
 * is set.
 */
#include "engine/event_channel.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using engine::EventChannel;
using engine::EventSink;
using engine::PlatformException;
using engine::StreamCallbacks;

namespace {

// Lets queued messages cross the channel.
void settle() {
    // A fixed number of event-loop rounds rather than a wait; anything needing more than five
    // rounds to cross would not have arrived yet.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct Received {
    QVariantList events;
    QStringList errors;
    int done = 0;

    // Only each error's code is kept, so tests compare codes; done counts end-of-stream calls, so
    // a second end would show as 2.
    StreamCallbacks callbacks() {
        return {[this](const QVariant &e) { events.append(e); },
                [this](const PlatformException &e) { errors.append(e.code()); }, [this] { ++done; }};
    }
};

class EventChannelTest : public ::testing::Test {
protected:
    EventChannel channel{QStringLiteral("test/events")};
    QList<EventSink> sinks;
    QList<quint64> cancelled;
    QVariantList listenArguments;

    void SetUp() override {
        channel.setStreamHandler({[this](const QVariant &arguments, EventSink sink) {
                                      listenArguments.append(arguments);
                                      sinks.append(sink);
                                  },
                                  [this](EventSink sink) { cancelled.append(sink.id()); }});
    }
    void TearDown() override {
        settle(); // let cancels of this test's streams reach its own handler
        // Cleared so the handler's lambdas, which capture this fixture, are dropped before the
        // fixture is destroyed.
        channel.setStreamHandler({});
    }
};

TEST_F(EventChannelTest, EventsErrorsAndEndReachTheListenerInOrder) {
    Received received;
    auto subscription = channel.listen(QStringLiteral("query A"), received.callbacks());
    EXPECT_TRUE(sinks.isEmpty()) << "the service hears of the listener on a later turn";
    settle();
    ASSERT_EQ(sinks.size(), 1);
    EXPECT_EQ(listenArguments, QVariantList{QStringLiteral("query A")});

    sinks[0].success(1);
    sinks[0].error(QStringLiteral("oops"), QStringLiteral("a failure"));
    sinks[0].success(2);
    sinks[0].endOfStream();
    sinks[0].success(3); // after the end: never delivered
    settle();

    EXPECT_EQ(received.events, (QVariantList{1, 2}));
    EXPECT_EQ(received.errors, QStringList{"oops"});
    EXPECT_EQ(received.done, 1);
    EXPECT_FALSE(subscription.isActive());
}

TEST_F(EventChannelTest, CancelStopsDeliveryAtOnceAndReachesTheHandler) {
    Received first, second;
    auto a = channel.listen(1, first.callbacks());
    auto b = channel.listen(2, second.callbacks());
    settle();
    ASSERT_EQ(sinks.size(), 2);

    sinks[0].success(QStringLiteral("queued before the cancel"));
    // The cancel comes after a success was queued but before it was delivered, and the test
    // expects it still to suppress that event.
    a.cancel();
    sinks[1].success(QStringLiteral("for b"));
    settle();

    EXPECT_TRUE(first.events.isEmpty());
    EXPECT_EQ(second.events, QVariantList{QStringLiteral("for b")});
    EXPECT_EQ(cancelled, QList<quint64>{sinks[0].id()});
    EXPECT_TRUE(sinks[0].isCancelled());
    EXPECT_FALSE(sinks[1].isCancelled());
}

TEST_F(EventChannelTest, DestroyingTheSubscriptionCancels) {
    Received received;
    {
        auto subscription = channel.listen({}, received.callbacks());
        settle();
    }
    settle();
    EXPECT_EQ(cancelled.size(), 1);
}

// Cancelled in the same turn as listen, so the handler sees neither a listen nor a cancel.
TEST_F(EventChannelTest, CancelBeforeTheServiceListenedNeverStartsTheStream) {
    Received received;
    auto subscription = channel.listen({}, received.callbacks());
    subscription.cancel();
    settle();
    EXPECT_TRUE(sinks.isEmpty());
    EXPECT_TRUE(cancelled.isEmpty());
}

// With no handler set, the channel itself answers the listener with an error carrying
// kNoHandlerCode.
TEST(EventChannelWithoutHandler, ListenerGetsANoHandlerError) {
    Received received;
    auto subscription = EventChannel(QStringLiteral("test/silent")).listen({}, received.callbacks());
    settle();
    EXPECT_EQ(received.errors, QStringList{engine::kNoHandlerCode});
}

} // namespace
