/*
 * Implements the NotificationsTest fixture. SetUp gives anna a stored photo and full name and
 * gives ben only a name. The helpers write and read notice documents, waiting on each call, refuse
 * database calls on notices, open the list, and find its rows. Rows are gathered from the screen's
 * children and ordered by their y position, and rowOf spins until the wanted row is visible.
 */
#include "tests/notifications/notifications_fixture.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/notifications/notifications_state.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/support/blocking_wait.h"

#include <QDateTime>

#include <algorithm>

namespace vemora::testing {

void NotificationsTest::SetUp() {
    // The base setup runs first; the Users documents for anna and ben are updated after it.
    AccountRemovalTest::SetUp();
    annaPhoto_ = storePicture("uploads/users/profiles/anna/photo.jpg");
    blockingWait(DocumentDatabase::instance()
                     .doc("Users/anna")
                     .update({{"user_photo_link", annaPhoto_}, {"user_fullname", "Anna Lee"}}));
    blockingWait(DocumentDatabase::instance().doc("Users/ben").update({{"user_fullname", "Ben Park"}}));
}

void NotificationsTest::putNotice(const Notice &notice, const QString &receiverId) {
    // Stamped minutesAgo minutes before the current second, so the default of 5 is 300 seconds
    // old; the cast to qint64 widens the value before it is multiplied.
    const qint64 stamped = QDateTime::currentSecsSinceEpoch() - qint64(notice.minutesAgo) * 60;
    blockingWait(DocumentDatabase::instance()
                     .doc("Notifications/" + notice.id)
                     .set({{"n_sender_id", notice.senderId},
                           {"n_sender_fullname", notice.senderFullname},
                           {"n_sender_photo_link", ""},
                           {"n_receiver_id", receiverId},
                           {"n_type", notice.type},
                           {"n_message", notice.message},
                           {"n_read", notice.read},
                           {"timestamp", QVariant::fromValue(Timestamp{stamped, 0})}}));
}

bool NotificationsTest::isRead(const QString &noticeId) {
    // A document without n_read reads as false.
    return blockingWait(DocumentDatabase::instance().doc("Notifications/" + noticeId).get())
        .data()
        .value("n_read")
        .toBool();
}

void NotificationsTest::refuseNoticeCalls(const char *method) {
    divertCalls(
        channels::kDocumentDatabase,
        [method](const engine::MethodCall &call) {
            // Matches only the given method on a path under Notifications/, so user and other
            // calls pass through.
            return call.method == QLatin1String(method) &&
                   call.arguments.toMap().value(cloud::key::kPath).toString().startsWith("Notifications/");
        },
        [](const engine::MethodCall &, engine::MethodResult result) {
            // Answers the call with an error instead of passing it on.
            result.error("unavailable", "refused by the test");
        });
}

void NotificationsTest::openList() {
    screen_ = new NotificationsScreen;
    openAsOnlyPage(screen_);
    // Waits for the screen's first answer, so that callers see a loaded state.
    ASSERT_TRUE(spinUntil([this] { return screen_->state().hasAnswered(); }));
}

QList<NotificationTile *> NotificationsTest::rows() const {
    QList<NotificationTile *> shown = screen_->findChildren<NotificationTile *>();
    // Ordered by y, so index 0 is the top row whatever order the children were created in.
    std::sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    return shown;
}

NotificationTile *NotificationsTest::rowOf(const QString &noticeId) const {
    NotificationTile *found = nullptr;
    // Takes the last visible match, and returns null if the spin gives up.
    spinUntil([&] {
        for (NotificationTile *row : rows()) {
            if (row->entry().id == noticeId && row->isVisible())
                found = row;
        }
        return found != nullptr;
    });
    return found;
}

} // namespace vemora::testing
