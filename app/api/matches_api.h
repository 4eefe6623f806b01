#pragma once

#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// Matches: when two members like each other, one document under each member's `Connections`
// container, named after the other member.
class MatchesApi {
public:
    static constexpr char kConnections[] = "Connections";
    static constexpr char kMatches[] = "Matches";

    // Starts the check and returns. `onResult` gets true when a match has just been found, false when
    // the other member has not liked the member, and is not called when the match already exists.
    void checkMatch(std::function<void(bool)> onResult, const QString &otherUserId) const;
    // Deletes both documents of the match. The other member's like count goes down only when a match
    // document was actually there, so repeating an unmatch cannot drive it below the truth.
    QCoro::Task<> deleteMatch(QString otherUserId) const;
    // The member's match documents, newest first; each id names the other member.
    QCoro::Task<QList<DocumentSnapshot>> getMatches() const;

private:
    static QCoro::Task<> findMatch(std::function<void(bool)> onResult, QString ownId, QString otherUserId);
};
