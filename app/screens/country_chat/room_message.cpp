/*
 * Turns a stored message document into a RoomMessage and orders messages the way the room lists
 * them. Each text field falls back to a default when it is missing or null, and the time is kept
 * only when the field holds a Timestamp.
 */
#include "app/screens/country_chat/room_message.h"

#include "app/api/country_chat_keys.h"

using namespace CountryChatKeys;

namespace {

QString textOr(const QVariantMap &data, const char *key, const QString &fallback) {
    const QVariant value = data.value(QLatin1StringView(key));
    // A missing key gives an invalid variant and a stored null gives a null one; both take the
    // fallback. Any other value goes through toString.
    if (!value.isValid() || value.isNull())
        return fallback;
    return value.toString();
}

} // namespace

RoomMessage RoomMessage::fromDocument(const DocumentSnapshot &document) {
    const QVariantMap &data = document.data();
    RoomMessage message{
        .document = document,
        .id = document.id(),
        .senderId = textOr(data, kSenderUserId, {}),
        .senderName = textOr(data, kSenderName, QStringLiteral("Unknown")),
        .senderPhotoLink = textOr(data, kSenderPhotoLink, {}),
        .text = textOr(data, kMessageText, {}),
        .createdAt = std::nullopt,
    };
    const QVariant createdAt = data.value(QLatin1StringView(kCreatedAt));
    // A value of any other type, including a null, leaves createdAt empty, so the message counts
    // as not yet timed.
    if (createdAt.metaType() == QMetaType::fromType<Timestamp>())
        message.createdAt = createdAt.value<Timestamp>();
    return message;
}

QDateTime RoomMessage::sentAt(const QDateTime &now) const {
    return createdAt ? createdAt->toDateTime() : now;
}

bool RoomMessage::isOlderThan(const RoomMessage &other) const {
    // A time not yet known is the newest of all.
    if (createdAt.has_value() != other.createdAt.has_value())
        return createdAt.has_value();
    if (createdAt && *createdAt != *other.createdAt)
        return *createdAt < *other.createdAt;
    // With equal times, or two unknown times, the ids decide, so no two distinct messages tie.
    return id < other.id;
}
