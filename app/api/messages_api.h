#pragma once

#include "app/api/conversations_api.h"
#include "app/platform/collection_reference.h"
#include "app/platform/query.h"

#include <QCoroTask>
#include <QString>

class DocumentDatabase;

// One-to-one chats. Every message is kept twice, once in each member's copy of the chat, and each
// copy's message also rewrites its owner's conversation row about the peer.
class MessagesApi {
public:
    MessagesApi();

    // Adds the message to the owner's copy of the chat with the peer, then rewrites the owner's row.
    // Fails when the message cannot be written; the row is then left as it was.
    QCoro::Task<> saveMessage(QString senderId, QString imgLink, bool isRead, QString peerId, QString ownerId,
                              QString text, QString type, QString peerFullname, QString peerPhotoLink);
    // The signed-in member's copy of the chat with the peer, newest first, to read page by page.
    Query getMessages(const QString &peerId) const;
    // True when no member document holds the id.
    QCoro::Task<bool> isNotExist(QString userId);
    // Deletes the member's copy and, with `isDoubleDel`, the peer's copy, with the chat pictures that the
    // member uploaded (never the peer's, nor any other object); then starts the removal of the member's
    // row. A picture already gone counts as deleted and any other link is skipped; any other failure
    // stops it there.
    QCoro::Task<> deleteChat(QString peerId, bool isDoubleDel = false);

private:
    CollectionReference chatCopy(const QString &ownerId, const QString &peerId) const;

    DocumentDatabase *m_database;
    ConversationsApi m_conversations;
};
