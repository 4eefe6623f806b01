/*
 * Turns a notice document into a NotificationEntry, reading each field with a default so that a
 * missing key does not fail. It also derives the row's title, subtitle and placeholder picture
 * from the entry's type, name, message and time.
 */
#include "app/screens/notifications/notification_entry.h"

#include "app/api/notifications_api.h"
#include "app/datas/document_fields.h"
#include "app/datas/document_keys.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"

NotificationEntry NotificationEntry::fromDocument(const DocumentSnapshot &document) {
    const DocumentFields data(document.data());
    // A missing timestamp leaves time unset, and the subtitle then shows no age.
    const std::optional<Timestamp> time = data.optionalTimestamp(DocumentKeys::kTimestamp);
    return {
        .id = document.id(),
        .type = data.textOr(QStringLiteral("n_type")),
        // Read unless it says otherwise.
        .unread = !data.booleanOr(QStringLiteral("n_read"), true),
        .senderFullname = data.textOr(QStringLiteral("n_sender_fullname")),
        .message = data.textOr(QStringLiteral("n_message")),
        .time = time ? std::optional(time->toDateTime()) : std::nullopt,
        .senderId = data.textOr(NotificationsApi::kSenderId),
    };
}

QString NotificationEntry::title() const {
    const QStringView name = type == QLatin1String(kTypeAlert)
                                 ? QStringView(senderFullname)
                                 : QStringView(senderFullname).left(senderFullname.indexOf(QLatin1Char(' ')));
    return MemberText::shown(name, MemberText::kLineBound);
}

QString NotificationEntry::subtitle(const QDateTime &now) const {
    const QString shown = MemberText::shown(message, MemberText::kPassageBound);
    if (!time)
        return shown;
    // The age is measured against the now that is passed in, so a caller refreshing each minute
    // can supply the same clock.
    return shown + QLatin1Char('\n') + vemora::toolkit::relativeTime(*time, now);
}

QString NotificationEntry::placeholderPicture() const {
    return type == QLatin1String(kTypeAlert) ? QStringLiteral("assets/images/app_logo.png")
                                             : QStringLiteral("assets/images/empty.png");
}
