#include "tests/announcements/announcements_fixture.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/platform/shared_preferences.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {
namespace {
constexpr char kSeen[] = "latest_announcement_seen_timestamp";
}

void AnnouncementsTest::SetUp() {
    ConversationsTest::SetUp();
    putRow("anna");
}

void AnnouncementsTest::putPost(const QString &id, const QVariantMap &fields) {
    QVariantMap post{{"type", "text"},     {"text", "Hello"},
                     {"imageUrl", ""},     {"authorName", "Admin Team"},
                     {"authorId", "boss"}, {"timestamp", postedAt()}};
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
    blockingWait(blockingWait(SharedPreferences::getInstance())->setInt(kSeen, millis));
}

QList<QVariantMap> AnnouncementsTest::storedPosts() {
    QList<QVariantMap> posts;
    for (const DocumentSnapshot &post :
         blockingWait(DocumentDatabase::instance().collection("global_announcements").get()))
        posts.append(post.data());
    return posts;
}

} // namespace vemora::testing
