#include "app/api/country_chat_api.h"

#include "app/api/country_chat_keys.h"
#include "app/api/operation_log.h"
#include "app/datas/document_fields.h"
#include "app/datas/unreadable_document.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"

#include <stdexcept>

using namespace CountryChatKeys;

namespace {

constexpr qint64 kRateCheckMessages = 10;
constexpr qint64 kMinimumGapMs = 3000;

// The white space removed around a message: the ASCII controls from tab to carriage return, the
// Unicode spaces and separators, and the byte-order mark.
bool isSurroundingSpace(char16_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Fails with the validation error that the trimmed text breaks, if any.
void checkLength(const QString &message) {
    if (message.isEmpty())
        throw std::runtime_error(CountryChatApi::kEmptyError);
    if (message.size() > CountryChatApi::kMaxMessageLength)
        throw std::runtime_error(CountryChatApi::kTooLongError);
}

bool holdsTime(const QVariant &value) {
    return value.metaType() == QMetaType::fromType<Timestamp>();
}

qint64 millisecondsOf(const QVariant &value) {
    return value.value<Timestamp>().millisecondsSinceEpoch();
}

QVariantMap newRoom(const QString &code, const QString &countryName, const QString &roomName) {
    return {
        {kRoomId, code},
        {kCountryCode, code},
        {kCountryName, countryName},
        {kRoomName, roomName},
        {kIsActive, true},
        {kCreatedAt, FieldValue::serverTimestamp()},
        {kUpdatedAt, FieldValue::serverTimestamp()},
    };
}

QVariantMap roomMessage(const QString &code, const QString &message, const QString &senderId,
                        const QString &senderName, const QString &senderPhotoLink) {
    return {
        {kRoomId, code},
        {kSenderUserId, senderId},
        {kSenderName, senderName},
        {kSenderPhotoLink, senderPhotoLink},
        {kMessageText, message},
        {kStatus, kStatusActive},
        {kCreatedAt, FieldValue::serverTimestamp()},
    };
}

QVariantMap report(const QString &code, const QString &reportedUserId, const QString &reporterUserId,
                   const std::optional<QString> &messageId) {
    QVariantMap fields{
        {kRoomId, code},
        {kReporterUserId, reporterUserId},
        {kReportedUserId, reportedUserId},
        {kReason, "inappropriate"},
        {kNotes, "Reported from country chat"},
        {kReportStatus, "pending"},
        {kCreatedAt, FieldValue::serverTimestamp()},
    };
    if (messageId)
        fields.insert(kMessageId, *messageId);
    return fields;
}

// True when the sender's newest message among the ten newest of `newest` is less than 3 seconds old.
// A server clock a little ahead of ours gives a negative gap, which limits too. Any program may write
// these messages: one without a sender is nobody's, and one whose time is not a time, or lies further
// ahead than the gap itself, is taken as a send whose time is not yet known, so that no stored message
// holds a member back for good.
QCoro::Task<bool> rateLimitedIn(Query newest, const vemora::toolkit::Clock &clock, QString senderId) {
    QCoro::Task<QList<DocumentSnapshot>> reading = newest.limit(kRateCheckMessages).get();
    const QList<DocumentSnapshot> messages = co_await std::move(reading);
    QList<DocumentSnapshot> sendersOwn;
    for (const DocumentSnapshot &message : messages) {
        if (message.data().value(kSenderUserId).toString() == senderId)
            sendersOwn.append(message);
    }
    if (sendersOwn.isEmpty())
        co_return false;
    const QVariant createdAt = sendersOwn.first().data().value(kCreatedAt);
    if (!holdsTime(createdAt))
        co_return false;
    const qint64 gap = clock.now().toMSecsSinceEpoch() - millisecondsOf(createdAt);
    co_return gap >= -kMinimumGapMs &&gap < kMinimumGapMs;
}

// True while the mute stored at `mute` lasts; a mute without end lasts for ever. A mute whose end is
// neither a time nor null cannot be read, and mutes nobody.
QCoro::Task<bool> mutedIn(DocumentReference mute, const vemora::toolkit::Clock &clock) {
    QCoro::Task<DocumentSnapshot> reading = mute.get();
    const DocumentSnapshot stored = co_await std::move(reading);
    if (!stored.exists())
        co_return false;
    const QVariant mutedUntil = stored.data().value(kMutedUntil);
    if (mutedUntil.metaType().id() == QMetaType::Nullptr)
        co_return true;
    if (!holdsTime(mutedUntil)) {
        UnreadableDocument::skip(stored.path(), FieldTypeError(kMutedUntil, QStringLiteral("timestamp")));
        co_return false;
    }
    co_return millisecondsOf(mutedUntil) > clock.now().toMSecsSinceEpoch();
}

} // namespace

QString CountryChatApi::trimmedText(const QString &text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSurroundingSpace(text.at(begin).unicode()))
        ++begin;
    while (end > begin && isSurroundingSpace(text.at(end - 1).unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

CountryChatApi::CountryChatApi(vemora::toolkit::Clock &clock)
    : m_database(&DocumentDatabase::instance())
    , m_clock(&clock) {}

CollectionReference CountryChatApi::roomMessages(const QString &code) const {
    return m_database->collection(kMessagesCollection).doc(code).collection(kRoomMessagesCollection);
}

Query CountryChatApi::newestFirst(const QString &code) const {
    return roomMessages(code).orderBy(kCreatedAt, true);
}

DocumentReference CountryChatApi::muteOf(const QString &code, const QString &userId) const {
    return m_database->collection(kMutesCollection).doc(userId + QLatin1Char('_') + code);
}

QCoro::Task<DocumentSnapshot> CountryChatApi::getUserCountryRoom(QString code, QString countryName) {
    const DocumentReference room = m_database->collection(kRoomsCollection).doc(code);
    QCoro::Task<DocumentSnapshot> reading = room.get();
    const DocumentSnapshot existing = co_await std::move(reading);
    if (existing.exists())
        co_return existing;
    const QString roomName = QStringLiteral("Vemora ") + countryName;
    QCoro::Task<> creating = room.set(newRoom(code, countryName, roomName));
    co_await std::move(creating);
    OperationLog::line(QStringLiteral("getUserCountryRoom() -> created new room: ") + roomName +
                       QStringLiteral(" (") + code + QStringLiteral(")"));
    QCoro::Task<DocumentSnapshot> rereading = room.get();
    const DocumentSnapshot created = co_await std::move(rereading);
    co_return created;
}

Query CountryChatApi::getMessages(const QString &code) const {
    return newestFirst(code).limit(kLiveMessages);
}

QCoro::Task<QList<DocumentSnapshot>> CountryChatApi::getOlderMessages(QString code, DocumentSnapshot oldest) {
    return newestFirst(code).startAfterDocument(oldest).limit(kOlderPageSize).get();
}

QCoro::Task<> CountryChatApi::sendMessage(QString code, QString text, QString senderId, QString senderName,
                                          QString senderPhotoLink) {
    const QString message = trimmedText(text);
    checkLength(message);
    // Everything the send needs of this object is taken before its first wait: the screen that owns the
    // object may close while the send goes on.
    const CollectionReference messages = roomMessages(code);
    const DocumentReference mute = muteOf(code, senderId);
    const vemora::toolkit::Clock &now = *m_clock;
    QCoro::Task<bool> rateChecking = rateLimitedIn(newestFirst(code), now, senderId);
    const bool rateLimited = co_await std::move(rateChecking);
    if (rateLimited)
        throw std::runtime_error(kRateLimitedError);
    QCoro::Task<bool> muteChecking = mutedIn(mute, now);
    const bool muted = co_await std::move(muteChecking);
    if (muted)
        throw std::runtime_error(kMutedError);
    QCoro::Task<DocumentReference> adding =
        messages.add(roomMessage(code, message, senderId, senderName, senderPhotoLink));
    co_await std::move(adding);
    OperationLog::line(QStringLiteral("sendMessage() -> message sent by ") + senderId +
                       QStringLiteral(" in room ") + code);
}

QCoro::Task<bool> CountryChatApi::isRateLimited(QString senderId, QString code) {
    return rateLimitedIn(newestFirst(code), *m_clock, std::move(senderId));
}

QCoro::Task<bool> CountryChatApi::isUserMuted(QString userId, QString code) {
    return mutedIn(muteOf(code, userId), *m_clock);
}

QCoro::Task<> CountryChatApi::reportMessage(QString code, QString reportedUserId, QString reporterUserId,
                                            std::optional<QString> messageId) {
    QCoro::Task<DocumentReference> adding = m_database->collection(kReportsCollection)
                                                .add(report(code, reportedUserId, reporterUserId, messageId));
    co_await std::move(adding);
    OperationLog::line(QStringLiteral("reportMessage() -> report filed by ") + reporterUserId +
                       QStringLiteral(" against ") + reportedUserId);
}
