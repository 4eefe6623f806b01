/*
 * Implements the CountryChatTest helpers. Room messages are written into the TH room's collection
 * through DocumentDatabase, and each write is waited on, so the database holds it before the next
 * step. Other helpers read the messages back ordered by creation time, open the room screen, list
 * its rows, and scroll it to the oldest end. Crash reports are read from a JSON-lines log in the
 * cloud folder.
 */
#include "tests/country_chat/country_chat_fixture.h"

#include "app/api/country_chat_keys.h"
#include "app/platform/document_database.h"
#include "app/screens/country_chat/room_message_list.h"
#include "tests/support/blocking_wait.h"

#include <QFile>
#include <QJsonDocument>

namespace vemora::testing {

using namespace CountryChatKeys;

namespace {

// Message n is created at this second plus n, so higher numbers are newer and no two messages
// share a time.
constexpr qint64 kFirstMessageSecond = 1'700'000'000;

// The room is fixed to "TH", matching kRoom.
QString messagesPath() {
    return QStringLiteral("%1/%2/%3").arg(kMessagesCollection, "TH", kRoomMessagesCollection);
}

} // namespace

QString CountryChatTest::messageId(int number) {
    // Zero-padded to at least four digits: 42 gives "m0042", and 12345 gives "m12345".
    return QStringLiteral("m%1").arg(number, 4, 10, QLatin1Char('0'));
}

void CountryChatTest::putMessage(int number, const QString &senderId, const QString &text,
                                 const QString &photoLink) {
    // The sender's name comes from the id: "anna" gives Anna, "me" gives Mia Chan, and any other
    // id gives Ben. An empty `text` becomes "message N".
    const QVariantMap message{
        {kRoomId, kRoom},
        {kSenderUserId, senderId},
        {kSenderName, senderId == "anna" ? "Anna"
                      : senderId == "me" ? "Mia Chan"
                                         : "Ben"},
        {kSenderPhotoLink, photoLink},
        {kMessageText, text.isEmpty() ? QStringLiteral("message %1").arg(number) : text},
        {kStatus, kStatusActive},
        {kCreatedAt, QVariant::fromValue(Timestamp{kFirstMessageSecond + number, 0})},
    };
    blockingWait(DocumentDatabase::instance().doc(messagesPath() + "/" + messageId(number)).set(message));
}

void CountryChatTest::putMessages(int from, int to) {
    for (int number = from; number <= to; ++number)
        putMessage(number, number % 2 ? "anna" : "ben");
}

QStringList CountryChatTest::storedMessageIds() {
    QStringList found;
    const Query newestFirst =
        DocumentDatabase::instance().collection(messagesPath()).orderBy(kCreatedAt, true);
    for (const DocumentSnapshot &message : blockingWait(newestFirst.get()))
        found.append(message.id());
    return found;
}

void CountryChatTest::openRoom() {
    room_ = new CountryChatScreen(kRoom, kRoomName, kRoom, clock_);
    openOverFirstPage(room_);
}

QStringList CountryChatTest::rowIds() const {
    QStringList ids;
    for (const RoomMessage &row : room_->state().rows())
        ids.append(row.id);
    return ids;
}

void CountryChatTest::scrollToOldest() {
    RoomMessageList *list = room_->messageList();
    // The rows shown so far are laid out, the view at their newest end (a view the member moved never
    // gets there: a layout's wait then).
    spinUntil([&] { return list->isVisible() && list->maximum() > 0 && list->position() == list->maximum(); },
              5000);
    // Position 0 is the top of the list, the oldest end.
    list->scrollTo(0);
    // Returns once the room is no longer loading an older page.
    spinUntil([&] { return !room_->state().isLoadingOlder(); });
}

QList<QJsonObject> CountryChatTest::crashReports() const {
    QList<QJsonObject> reports;
    QFile log(cloudDir_.filePath("crash-reports.jsonl"));
    // No log file means no reports, and the result is an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return reports;
    while (!log.atEnd())
        reports.append(QJsonDocument::fromJson(log.readLine()).object());
    return reports;
}

} // namespace vemora::testing
