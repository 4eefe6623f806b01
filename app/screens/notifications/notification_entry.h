#pragma once

#include "app/platform/document_snapshot.h"
#include "app/toolkit/core/relative_time.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One notice as its row shows it. A key the application did not write, or one of another type, reads
// as empty (a notice is unread only when `n_read` says false), so that a notice written by hand still
// shows.
struct NotificationEntry {
    static constexpr char kTypeAlert[] = "alert";

    QString id;
    QString type;
    bool unread = false;
    QString senderFullname;
    QString message;
    std::optional<QDateTime> time;
    QString senderId;

    static NotificationEntry fromDocument(const DocumentSnapshot &document);

    // The whole name for an alert, the first word of it for every other type.
    QString title() const;
    // The notice, then on its own line how long ago it came.
    QString subtitle(const QDateTime &now = vemora::toolkit::relativeTimeClock().now()) const;
    // An alert comes from the deployment and shows the application's logo.
    QString placeholderPicture() const;

    bool operator==(const NotificationEntry &) const = default;
};
