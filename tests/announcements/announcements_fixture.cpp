/*
 * Implements the announcements fixtures. Posts are written straight into the database's
 * global_announcements collection, and the seen time lives in the device preferences under one
 * key. The channel fixture stores the member "me", opens the chat screen over the first page and
 * reads its cards. Every helper blocks on its call, so a test goes on only after the write or read
 * has finished.
 */
#include "tests/announcements/announcements_fixture.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/platform/shared_preferences.h"
#include "app/toolkit/lazy_list.h"
#include "common/cloud_protocol.h"
#include "tests/support/blocking_wait.h"

#include <QTest>

namespace vemora::testing {
namespace {
// The preference key under which the seen time is read and written in milliseconds.
constexpr char kSeen[] = "latest_announcement_seen_timestamp";
}

void AnnouncementsTest::SetUp() {
    ConversationsTest::SetUp();
    // One conversation, so that the tab lists the announcement row.
    putRow("anna");
}

void AnnouncementsTest::putPost(const QString &id, const QVariantMap &fields) {
    QVariantMap post{{"type", "text"},     {"text", "Hello"},
                     {"imageUrl", ""},     {"authorName", "Admin Team"},
                     {"authorId", "boss"}, {"timestamp", postedAt()}};
    // An invalid QVariant in `fields` removes that key from the post. Any other value replaces the
    // default or adds a new field.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!it.value().isValid())
            post.remove(it.key());
        else
            post.insert(it.key(), it.value());
    }
    blockingWait(DocumentDatabase::instance().doc("global_announcements/" + id).set(post));
}

QVariant AnnouncementsTest::postedAt(qint64 seconds, qint32 nanos) {
    return QVariant::fromValue(Timestamp{seconds, nanos});
}

std::optional<qint64> AnnouncementsTest::seenTime() {
    SharedPreferences *preferences = blockingWait(SharedPreferences::getInstance());
    // From the device folder, not only from memory.
    blockingWait(preferences->reload());
    return preferences->getInt(kSeen);
}

void AnnouncementsTest::storeSeenTime(qint64 millis) {
    // The inner wait gets the preferences instance; the outer wait is for setInt to finish.
    blockingWait(blockingWait(SharedPreferences::getInstance())->setInt(kSeen, millis));
}

QList<QVariantMap> AnnouncementsTest::storedPosts() {
    QList<QVariantMap> posts;
    for (const DocumentSnapshot &post :
         blockingWait(DocumentDatabase::instance().collection("global_announcements").get()))
        posts.append(post.data());
    return posts;
}

void ChannelTest::openChannel(QVariant isAdmin) {
    QVariantMap me = storedMember("me");
    // An invalid isAdmin leaves whatever the stored member "me" already holds.
    if (isAdmin.isValid())
        me.insert("isAdmin", isAdmin);
    putMember(me);
    holdMember(me);
    screen_ = new AnnouncementChatScreen;
    openOverFirstPage(screen_);
}

void ChannelTest::type(const QString &text) {
    QTest::keyClicks(field(), text);
}

AnnouncementMessageCard *ChannelTest::card(int index) const {
    auto *list = screen_->findChild<toolkit::LazyList *>();
    // If the cell is never built, the wait runs out and the cast of a null cell gives nullptr,
    // which the tests assert against.
    spinUntil([&] { return list->isVisible() && list->builtCell(index) != nullptr; });
    return qobject_cast<AnnouncementMessageCard *>(list->builtCell(index));
}

void ChannelTest::refuse(const char *channel, const char *method, const char *collection) {
    refuseCalls(channel, [method, collection](const engine::MethodCall &call) {
        // A null collection makes every call of the method fail. The collection is read from the
        // top-level arguments, not from a query map.
        return call.method == QLatin1String(method) &&
               (!collection ||
                call.arguments.toMap().value(cloud::key::kCollection).toString() == collection);
    });
}

} // namespace vemora::testing
