#pragma once

#include "tests/conversations/conversations_fixture.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vemora::testing {

// The newest post's time in the tests: whole seconds and nanoseconds that the milliseconds cut.
inline constexpr qint64 kPostedSeconds = 1700000000;
inline constexpr qint32 kPostedNanos = 123456789;
inline constexpr qint64 kPostedMillis = 1700000000123;

// "me" with one conversation, so that the list shows the announcement row, and the channel's posts.
class AnnouncementsTest : public ConversationsTest {
protected:
    void SetUp() override;

    // Stores a text post "Hello" at the tests' time, with `fields` over it.
    static void putPost(const QString &id, const QVariantMap &fields = {});
    static QVariant postedAt(qint64 seconds = kPostedSeconds, qint32 nanos = kPostedNanos);
    static std::optional<qint64> seenTime();
    static void storeSeenTime(qint64 millis);
    // The stored posts, as their data.
    static QList<QVariantMap> storedPosts();
};

} // namespace vemora::testing
