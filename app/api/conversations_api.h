#pragma once

#include "app/platform/document_reference.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>

class DocumentDatabase;

// Each member's conversation rows, one per peer, carrying the peer's name and photo and the last
// message, for the conversations list.
class ConversationsApi {
public:
    ConversationsApi();

    // Replaces the owner's row about the peer; a failed write is logged and absorbed.
    QCoro::Task<> saveConversation(bool isRead, QString peerId, QString ownerId, QString lastMessage,
                                   QString type, QString peerFullname, QString peerPhotoLink);
    // The signed-in member's rows, newest first, to listen to.
    Query getConversations() const;
    // Deletes the member's row about the peer and, with `isDoubleDel`, the peer's row about the member.
    QCoro::Task<> deleteConversation(QString peerId, bool isDoubleDel = false);

private:
    DocumentReference row(const QString &ownerId, const QString &peerId) const;

    DocumentDatabase *m_database;
};
