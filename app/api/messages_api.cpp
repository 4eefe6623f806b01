#include "app/api/messages_api.h"

#include "app/api/chat_keys.h"
#include "app/api/signed_in_member.h"
#include "app/api/stored_picture.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/toolkit/core/async.h"

using namespace ChatKeys;
using vemora::toolkit::unawaited;

namespace {

QVariantMap messageDocument(const QString &senderId, const QString &type, const QString &text,
                            const QString &imgLink) {
    return {
        {kUserId, senderId},
        {kMessageType, type},
        {kMessageText, text},
        {kMessageImgLink, imgLink},
        {kTimestamp, FieldValue::serverTimestamp()},
    };
}

// Deletes every message of one copy, one at a time, with the stored pictures that `senderId` sent in it
// (each picture belongs to its sender's copy, so it is deleted once). A picture already gone counts as
// deleted and a link of another store is skipped, so that a retry after a failure gets past them. Gives
// whether the copy held any.
QCoro::Task<bool> deleteCopy(CollectionReference copy, QString senderId) {
    QCoro::Task<QList<DocumentSnapshot>> reading = copy.get();
    const QList<DocumentSnapshot> messages = co_await std::move(reading);
    for (const DocumentSnapshot &message : messages) {
        if (message.get(kMessageType).toString() == QLatin1String(kTypeImage) &&
            message.get(kUserId).toString() == senderId) {
            QCoro::Task<> deletingPicture = deleteStoredPicture(message.get(kMessageImgLink).toString());
            co_await std::move(deletingPicture);
        }
        QCoro::Task<> deletingMessage = message.reference().remove();
        co_await std::move(deletingMessage);
    }
    co_return !messages.isEmpty();
}

} // namespace

MessagesApi::MessagesApi()
    : m_database(&DocumentDatabase::instance()) {}

CollectionReference MessagesApi::chatCopy(const QString &ownerId, const QString &peerId) const {
    return m_database->collection(kMessagesCollection).doc(ownerId).collection(peerId);
}

QCoro::Task<> MessagesApi::saveMessage(QString senderId, QString imgLink, bool isRead, QString peerId,
                                       QString ownerId, QString text, QString type, QString peerFullname,
                                       QString peerPhotoLink) {
    // Taken before the first wait, like everything else of this object that the work needs.
    ConversationsApi rows = m_conversations;
    QCoro::Task<DocumentReference> adding =
        chatCopy(ownerId, peerId).add(messageDocument(senderId, type, text, imgLink));
    co_await std::move(adding);
    QCoro::Task<> rowWriting =
        rows.saveConversation(isRead, peerId, ownerId, text, type, peerFullname, peerPhotoLink);
    co_await std::move(rowWriting);
}

Query MessagesApi::getMessages(const QString &peerId) const {
    return chatCopy(memberId(), peerId).orderBy(kTimestamp, true);
}

QCoro::Task<bool> MessagesApi::isNotExist(QString userId) {
    QCoro::Task<QList<DocumentSnapshot>> reading =
        m_database->collection(UserKeys::kCollection).where(UserKeys::kUserId, userId).limit(1).get();
    const QList<DocumentSnapshot> found = co_await std::move(reading);
    co_return found.isEmpty();
}

QCoro::Task<> MessagesApi::deleteChat(QString peerId, bool isDoubleDel) {
    const QString ownId = memberId();
    // Taken before the first wait, like everything else of this object that the work needs.
    ConversationsApi rows = m_conversations;
    const CollectionReference peersCopy = chatCopy(peerId, ownId);
    QCoro::Task<bool> deletingMemberCopy = deleteCopy(chatCopy(ownId, peerId), ownId);
    const bool memberCopyHeldMessages = co_await std::move(deletingMemberCopy);
    if (!isDoubleDel) {
        // An empty copy leaves the member's row in place.
        if (memberCopyHeldMessages)
            unawaited(rows.deleteConversation(peerId));
        co_return;
    }
    QCoro::Task<bool> deletingPeerCopy = deleteCopy(peersCopy, peerId);
    co_await std::move(deletingPeerCopy);
    unawaited(rows.deleteConversation(peerId));
}
