/*
 * Stores conversation rows under the MatchesApi connections collection, at
 * Connections/{owner}/Conversations/{peer}, so each owner has at most one row per peer.
 * saveConversation overwrites that row with the peer's details, the last message and a server
 * time. getConversations lists the signed-in member's rows, newest first. deleteConversation
 * removes one side of a pair, or both. Every path comes from row(), built on the shared database
 * instance.
 */
#include "app/api/conversations_api.h"

#include "app/api/chat_keys.h"
#include "app/api/matches_api.h"
#include "app/api/operation_log.h"
#include "app/api/signed_in_member.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"

using namespace ChatKeys;

namespace {

// The row's user_id is the peer, not the owner; set() writes the whole map, so a field not listed
// here does not survive a save.
QVariantMap conversationRow(bool isRead, const QString &peerId, const QString &lastMessage,
                            const QString &type, const QString &peerFullname, const QString &peerPhotoLink) {
    return {
        {kUserId, peerId},
        {kUserPhotoLink, peerPhotoLink},
        {kUserFullname, peerFullname},
        {kMessageType, type},
        {kLastMessage, lastMessage},
        {kMessageRead, isRead},
        {kTimestamp, FieldValue::serverTimestamp()},
    };
}

} // namespace

ConversationsApi::ConversationsApi()
    : m_database(&DocumentDatabase::instance()) {}

// Swapping the arguments gives the other member's row about the owner, which deleteConversation
// relies on.
DocumentReference ConversationsApi::row(const QString &ownerId, const QString &peerId) const {
    return m_database->collection(MatchesApi::kConnections)
        .doc(ownerId)
        .collection(kConversationsCollection)
        .doc(peerId);
}

QCoro::Task<> ConversationsApi::saveConversation(bool isRead, QString peerId, QString ownerId,
                                                 QString lastMessage, QString type, QString peerFullname,
                                                 QString peerPhotoLink) {
    try {
        QCoro::Task<> writing =
            row(ownerId, peerId)
                .set(conversationRow(isRead, peerId, lastMessage, type, peerFullname, peerPhotoLink));
        co_await std::move(writing);
        OperationLog::line(QStringLiteral("saveConversation() -> succes"));
    } catch (const std::exception &error) {
        OperationLog::error("saveConversation", error);
    }
}

Query ConversationsApi::getConversations() const {
    // The member id is read when the query is built, not each time it is listened to.
    return m_database->collection(MatchesApi::kConnections)
        .doc(memberId())
        .collection(kConversationsCollection)
        .orderBy(kTimestamp, true);
}

QCoro::Task<> ConversationsApi::deleteConversation(QString peerId, bool isDoubleDel) {
    const QString ownId = memberId();
    // Both references are made before the first wait: this work is often started without waiting and
    // may outlive the object that started it.
    const DocumentReference memberRow = row(ownId, peerId);
    const DocumentReference peerRow = row(peerId, ownId);
    QCoro::Task<> deletingMemberRow = memberRow.remove();
    // The member's own row goes first; if that removal throws, the peer's row is left untouched.
    co_await std::move(deletingMemberRow);
    if (isDoubleDel) {
        QCoro::Task<> deletingPeerRow = peerRow.remove();
        co_await std::move(deletingPeerRow);
    }
}
