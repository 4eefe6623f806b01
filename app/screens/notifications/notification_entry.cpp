#include "app/screens/notifications/notification_entry.h"

#include "app/api/notifications_api.h"
#include "app/datas/document_keys.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/member_text.h"
#include "app/toolkit/core/relative_time.h"

namespace {

QString textAt(const QVariantMap &data, const char *key) {
    const QVariant value = data.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

NotificationEntry NotificationEntry::fromDocument(const DocumentSnapshot &document) {
    const QVariantMap &data = document.data();
    const QVariant read = data.value(QStringLiteral("n_read"));
    const QVariant timestamp = data.value(QString::fromLatin1(DocumentKeys::kTimestamp));
    NotificationEntry entry{
        .id = document.id(),
        .type = textAt(data, "n_type"),
        .unread = read.typeId() == QMetaType::Bool && !read.toBool(),
        .senderFullname = textAt(data, "n_sender_fullname"),
        .message = textAt(data, "n_message"),
        .senderId = textAt(data, NotificationsApi::kSenderId),
    };
    if (timestamp.userType() == qMetaTypeId<Timestamp>())
        entry.time = timestamp.value<Timestamp>().toDateTime();
    return entry;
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
    return shown + QLatin1Char('\n') + vemora::toolkit::relativeTime(*time, now);
}

QString NotificationEntry::placeholderPicture() const {
    return type == QLatin1String(kTypeAlert) ? QStringLiteral("assets/images/app_logo.png")
                                             : QStringLiteral("assets/images/empty.png");
}
