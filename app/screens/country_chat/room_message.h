#pragma once

#include "app/platform/document_snapshot.h"
#include "app/platform/field_value.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One message of a country room as the room shows it. Every field is read leniently: a message written
// by an older program, or by hand, still shows.
struct RoomMessage {
    DocumentSnapshot document; // where the next older page starts when this is the oldest row
    QString id;
    QString senderId;                   // empty when missing or null
    QString senderName;                 // "Unknown" when missing or null
    QString senderPhotoLink;            // empty when missing or null
    QString text;                       // empty when missing or null
    std::optional<Timestamp> createdAt; // none until the server's time is known

    static RoomMessage fromDocument(const DocumentSnapshot &document);

    // When it was sent; a time not yet known counts as `now`.
    QDateTime sentAt(const QDateTime &now) const;
    // Whether it comes after `other` in the room's order: newest first, then by id, as the query sorts.
    bool isOlderThan(const RoomMessage &other) const;
};
