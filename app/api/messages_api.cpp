#include "app/api/messages_api.h"

#include "app/api/chat_keys.h"
#include "app/api/signed_in_member.h"
#include "app/api/stored_picture.h"
#include "app/datas/user_keys.h"
#include "app/models/user_model.h"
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

// Deletes every message of one copy, one at a time, with the pictures that the member sent in it. Either
// copy may hold messages that the peer wrote, naming the member as their sender, so a picture goes only
// when it is one the member uploaded to the chat pictures' folder. A picture already gone counts as
// deleted and any other link is skipped, so that a retry after a failure gets past them. Gives whether
// the copy held any.
QCoro::Task<bool> deleteCopy(CollectionReference copy, QString memberId) {
    QCoro::Task<QList<DocumentSnapshot>> reading = copy.get();
    const QList<DocumentSnapshot> messages = co_await std::move(reading);
    for (const DocumentSnapshot &message : messages) {
        if (message.get(kMessageType).toString() == QLatin1String(kTypeImage) &&
            message.get(kUserId).toString() == memberId) {
            const QString link = message.get(kMessageImgLink).toString();
            if (isUploadOf(link, QString::fromLatin1(UserModel::kMessagesFolder), memberId)) {
                QCoro::Task<> deletingPicture = deleteStoredPicture(link);
                co_await std::move(deletingPicture);
            }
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
    QCoro::Task<bool> deletingPeerCopy = deleteCopy(peersCopy, ownId);
    co_await std::move(deletingPeerCopy);
    unawaited(rows.deleteConversation(peerId));
}
