#pragma once

#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/announcements/announcement_message_card.h"
#include "tests/conversations/conversations_fixture.h"

#include <QPlainTextEdit>
#include <QString>
#include <QToolButton>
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

// The channel opened over the first page by "me", an administrator unless a test says otherwise.
class ChannelTest : public AnnouncementsTest {
protected:
    void openChannel(QVariant isAdmin = true);
    QPlainTextEdit *field() const { return screen_->findChild<QPlainTextEdit *>(); }
    QToolButton *send() const { return screen_->findChild<QToolButton *>("sendButton"); }
    void type(const QString &text);
    // The card of the post at `index` of the list, once it is built.
    AnnouncementMessageCard *card(int index) const;
    // From now on the calls of `method` on `channel` fail, only those about `collection` when one is named.
    static void refuse(const char *channel, const char *method, const char *collection);

    AnnouncementChatScreen *screen_ = nullptr;
};

} // namespace vemora::testing
