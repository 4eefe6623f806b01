/*
 * Carries out the administrator actions as sequences of awaited document and picture-store
 * operations. Each public action goes through asAdmin, which first rereads the signed-in member's
 * document and runs the action only when its admin flag is true. Blocking is a single field
 * update. Clearing images unlinks the profile's photo and gallery fields and deletes those
 * pictures one by one. It then walks the member's conversation rows, rewriting the member's
 * picture messages in both copies of each chat and deleting their pictures.
 */
#include "app/screens/admin_actions.h"

#include "app/api/chat_keys.h"
#include "app/api/matches_api.h"
#include "app/api/signed_in_member.h"
#include "app/api/stored_picture.h"
#include "app/datas/document_fields.h"
#include "app/datas/user_keys.h"
#include "app/platform/document_database.h"

#include <QStringList>

#include <functional>

namespace AdminActions {
namespace {

DocumentReference memberDocument(const QString &userId) {
    return DocumentDatabase::instance().collection(UserKeys::kCollection).doc(userId);
}

CollectionReference chatCopy(const QString &ownerId, const QString &peerId) {
    // Messages are stored under an owner and then a peer, so each chat exists twice: once under
    // the member's id and once under the peer's.
    return DocumentDatabase::instance()
        .collection(ChatKeys::kMessagesCollection)
        .doc(ownerId)
        .collection(peerId);
}

// Turns the picture messages that `senderId` sent in one copy into texts, each awaited, and gives the
// links of their pictures.
QCoro::Task<QStringList> rewritePictureMessages(CollectionReference copy, QString senderId) {
    QCoro::Task<QList<DocumentSnapshot>> reading = copy.get();
    const QList<DocumentSnapshot> messages = co_await std::move(reading);
    QStringList links;
    for (const DocumentSnapshot &message : messages) {
        const QVariantMap &data = message.data();
        // Only picture messages whose sender field is this member are changed; the peer's pictures
        // in the same chat stay as they are.
        if (data.value(ChatKeys::kMessageType).toString() != QLatin1String(ChatKeys::kTypeImage) ||
            data.value(ChatKeys::kUserId).toString() != senderId)
            continue;
        QCoro::Task<> rewriting = message.reference().update({
            {ChatKeys::kMessageType, QString::fromLatin1(ChatKeys::kTypeText)},
            {ChatKeys::kMessageText, QString::fromLatin1(kRemovedImageText)},
        });
        co_await std::move(rewriting);
        // A link is collected only after its message no longer names it, so a failed update leaves
        // that picture in place.
        links.append(data.value(ChatKeys::kMessageImgLink).toString());
    }
    co_return links;
}

// Both copies of the chat with each peer are rewritten before the pictures they named are deleted.
QCoro::Task<> clearChatPictures(QString userId) {
    QCoro::Task<QList<DocumentSnapshot>> readingRows = DocumentDatabase::instance()
                                                           .collection(MatchesApi::kConnections)
                                                           .doc(userId)
                                                           .collection(ChatKeys::kConversationsCollection)
                                                           .get();
    const QList<DocumentSnapshot> rows = co_await std::move(readingRows);
    for (const DocumentSnapshot &row : rows) {
        const QString peerId = row.data().value(ChatKeys::kUserId).toString();
        if (peerId.isEmpty())
            continue;
        QCoro::Task<QStringList> rewritingOwn = rewritePictureMessages(chatCopy(userId, peerId), userId);
        QStringList links = co_await std::move(rewritingOwn);
        QCoro::Task<QStringList> rewritingPeers = rewritePictureMessages(chatCopy(peerId, userId), userId);
        links += co_await std::move(rewritingPeers);
        // The same link can appear in both copies of a chat, so it is deleted only once.
        links.removeDuplicates();
        for (const QString &link : links) {
            QCoro::Task<> deleting = deleteStoredPicture(link);
            co_await std::move(deleting);
        }
    }
}

// Runs `action` only while the stored document of the signed-in member still grants the right.
QCoro::Task<Outcome> asAdmin(std::function<QCoro::Task<>()> action) {
    QCoro::Task<bool> checking = isAdminNow();
    const bool admin = co_await std::move(checking);
    if (!admin)
        co_return Outcome::notAdmin;
    QCoro::Task<> acting = action();
    co_await std::move(acting);
    co_return Outcome::done;
}

QCoro::Task<> block(QString userId) {
    QCoro::Task<> blocking =
        memberDocument(userId).update({{UserKeys::kStatus, QString::fromLatin1(UserKeys::kStatusBlocked)}});
    co_await std::move(blocking);
}

QCoro::Task<> clearImages(User user) {
    QCoro::Task<> unlinking =
        memberDocument(user.userId)
            .update({{UserKeys::kPhotoLink, QString()}, {UserKeys::kGallery, QVariantMap()}});
    co_await std::move(unlinking);
    QStringList links;
    // The links come from the in-memory record passed in, so emptying the stored fields above does
    // not lose them.
    for (const QVariant &link : std::as_const(user.userGallery))
        links.append(link.toString());
    links.append(user.userPhotoLink);
    for (const QString &link : std::as_const(links)) {
        QCoro::Task<> deleting = deleteMemberPicture(link);
        co_await std::move(deleting);
    }
    // Chat pictures are handled after the profile pictures, so a failure here leaves the profile
    // already cleared.
    QCoro::Task<> clearingChats = clearChatPictures(user.userId);
    co_await std::move(clearingChats);
}

} // namespace

QCoro::Task<bool> isAdminNow() {
    // The right is read from the stored document, not from the record held since signing in.
    QCoro::Task<DocumentSnapshot> reading = memberDocument(memberId()).get();
    const DocumentSnapshot admin = co_await std::move(reading);
    // A missing document, or one without a true admin flag, counts as not an administrator.
    co_return admin.exists() && DocumentFields(admin.data()).booleanOr(UserKeys::kIsAdmin, false);
}

QCoro::Task<Outcome> blockUser(QString userId) {
    // The id is captured by value, so the task that asAdmin builds after its check does not depend
    // on the caller's string.
    return asAdmin([userId] { return block(userId); });
}

QCoro::Task<Outcome> clearUserImages(User user) {
    return asAdmin([user] { return clearImages(user); });
}

} // namespace AdminActions
