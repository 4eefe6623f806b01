/*
 * Runs what a tap on a conversation needs before the chat opens. It marks the row read, reads the
 * peer's member document, then asks the messages API whether the peer is gone. If the document is
 * missing or the peer is gone, `cleanUp` deletes the chat with the true flag and no user is
 * returned.
 */
#include "app/screens/conversations/conversation_opening.h"

#include "app/api/chat_keys.h"
#include "app/api/messages_api.h"
#include "app/models/user_model.h"

namespace {

QCoro::Task<> cleanUp(QString peerId) {
    MessagesApi messages;
    QCoro::Task<> deleting = messages.deleteChat(peerId, true);
    co_await std::move(deleting);
}

} // namespace

QCoro::Task<std::optional<User>> prepareChat(UserModel &users, DocumentReference row, QString peerId) {
    // The mark is awaited first, and its failure is not caught, so a row that cannot be marked
    // never opens.
    QCoro::Task<> marking = row.update({{ChatKeys::kMessageRead, true}});
    co_await std::move(marking);
    QCoro::Task<DocumentSnapshot> reading = users.getUser(peerId);
    const DocumentSnapshot member = co_await std::move(reading);
    if (!member.exists()) {
        // A row about a member who has gone would otherwise stay in the list for ever.
        QCoro::Task<> cleaning = cleanUp(peerId);
        co_await std::move(cleaning);
        co_return std::nullopt;
    }
    User peer = User::fromDocument(member.data());
    MessagesApi messages;
    // A member document that exists can still be reported gone here, which leads to the same
    // clean-up.
    QCoro::Task<bool> asking = messages.isNotExist(peer.userId);
    const bool gone = co_await std::move(asking);
    if (gone) {
        QCoro::Task<> cleaning = cleanUp(peerId);
        co_await std::move(cleaning);
        co_return std::nullopt;
    }
    co_return peer;
}
