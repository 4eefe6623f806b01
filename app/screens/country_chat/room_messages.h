#pragma once

#include "app/screens/country_chat/room_message.h"

#include <QList>

#include <optional>

// The rows of a room, newest first, each message once: the live page of the newest messages joined
// with the older pages read so far. A message that new ones push out of the live page stays, between
// the live page and the older pages; a message gone from within the live page's span was deleted.
class RoomMessages {
public:
    // `page` is the live query's result, newest first; it holds the whole room when it is shorter than
    // `liveLimit`.
    void setLivePage(const QList<DocumentSnapshot> &page, qsizetype liveLimit);
    // An older page, newest first; only what is older than every row joins.
    void appendOlder(const QList<DocumentSnapshot> &page);
    void clear() { m_rows.clear(); }

    const QList<RoomMessage> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The oldest row's document, after which the next older page starts.
    std::optional<DocumentSnapshot> oldest() const;

private:
    QList<RoomMessage> m_rows;
};
