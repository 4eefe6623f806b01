/*
 * Keeps a room's rows newest first: it rebuilds them from each live page and adds older pages at
 * the end. setLivePage searches the kept rows with std::partition_point, which needs them sorted
 * by RoomMessage::isOlderThan, the same order each page is added in.
 */
#include "app/screens/country_chat/room_messages.h"

#include <algorithm>

void RoomMessages::setLivePage(const QList<DocumentSnapshot> &page, qsizetype liveLimit) {
    QList<RoomMessage> joined;
    joined.reserve(page.size() + m_rows.size());
    for (const DocumentSnapshot &document : page)
        joined.append(RoomMessage::fromDocument(document));
    // A page shorter than the limit is the whole room, so no earlier row is kept. A full page
    // keeps every row older than its own oldest: with a limit of 50 and the 50th row sent at
    // 10:00, rows sent before 10:00 stay after the page.
    if (page.size() >= liveLimit) {
        // The rows older than the live page's oldest are what it no longer covers: kept as they are.
        const RoomMessage &liveOldest = joined.last();
        // The rows are newest first, so those not older than the live oldest form a prefix. The
        // search finds where that prefix ends.
        const auto firstOlder =
            std::partition_point(m_rows.cbegin(), m_rows.cend(),
                                 [&](const RoomMessage &row) { return !row.isOlderThan(liveOldest); });
        joined.append(QList<RoomMessage>(firstOlder, m_rows.cend()));
    }
    m_rows = std::move(joined);
}

void RoomMessages::appendOlder(const QList<DocumentSnapshot> &page) {
    for (const DocumentSnapshot &document : page) {
        RoomMessage message = RoomMessage::fromDocument(document);
        // Anything not older than the current last row is skipped, so a page that overlaps or
        // repeats earlier rows adds no duplicates.
        if (m_rows.isEmpty() || message.isOlderThan(m_rows.last()))
            m_rows.append(std::move(message));
    }
}

std::optional<DocumentSnapshot> RoomMessages::oldest() const {
    if (m_rows.isEmpty())
        return std::nullopt;
    return m_rows.last().document;
}
