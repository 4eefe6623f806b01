#pragma once

#include "app/platform/document_snapshot.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DocumentDatabase;

// Member discovery: pages of members in the order of their geohash, walking away from the signed-in
// member's own document in both directions, their count, the filter applied on this machine and the
// order by distance. A screen keeps its own instance; it holds nothing between calls, and work it started
// finishes after it is gone.
class UsersApi {
public:
    static constexpr int kFirstPageSize = 50;
    static constexpr int kNextPageSize = 200;

    UsersApi();

    // The signed-in member's own document; none when no document holds the member's id.
    QCoro::Task<std::optional<DocumentSnapshot>> getCurrentUsers();
    // The first pages on either side of the member's own geohash (from the start of the order when the
    // member's own document is not found).
    QCoro::Task<QList<DocumentSnapshot>> getAscUsers();
    QCoro::Task<QList<DocumentSnapshot>> getDescUsers();
    // The pages after the last of the documents loaded so far in that direction; `loaded` is not empty.
    QCoro::Task<QList<DocumentSnapshot>> getAscUsersNext(QList<DocumentSnapshot> loaded);
    QCoro::Task<QList<DocumentSnapshot>> getDescUsersNext(QList<DocumentSnapshot> loaded);
    // How many members discovery can show, counted by the database; -1 when it gives no count.
    QCoro::Task<qint64> countUsers();
    // `users` without the members too far away, the member himself, the disliked and the blocked, and only
    // those within the member's age range, nearest first. When the blocks cannot be read the blocked stay.
    QCoro::Task<QList<DocumentSnapshot>> filter(QList<DocumentSnapshot> dislikes,
                                                QList<DocumentSnapshot> users);
    // Nearest first by whole kilometres from the signed-in member; equal kilometres keep their order.
    void sortByDistance(QList<DocumentSnapshot> &users) const;
    // The member's photo link; empty when no document holds the id or it has no link.
    QCoro::Task<QString> getUserProfileImage(QString userId);

private:
    // The members discovery may show, ordered by geohash in one direction.
    Query discoverQuery(bool descending) const;
    QCoro::Task<QList<DocumentSnapshot>> firstPage(bool descending);
    QCoro::Task<QList<DocumentSnapshot>> nextPage(const QList<DocumentSnapshot> &loaded, bool descending);
    // The first document holding `userId`, as the look-ups by member id read it.
    Query membersWithId(const QString &userId) const;

    DocumentDatabase *m_database;
};
