#include "app/screens/conversations/conversations_tab_state.h"

#include "app/api/chat_keys.h"
#include "app/api/messages_api.h"
#include "app/models/user_model.h"
#include "app/toolkit/core/guard_this.h"

using vemora::toolkit::guardThis;

ConversationsTabState::ConversationsTabState(UserModel &users, QObject *parent)
    : QObject(parent)
    , m_users(users) {}

void ConversationsTabState::listen() {
    m_subscription = m_conversationsApi.getConversations().snapshotChanges(
        [this](const QList<DocumentSnapshot> &rows, const QList<DocumentChange> &changes) {
            const QString lastBefore = m_rows.isEmpty() ? QString() : m_rows.last().path();
            m_rows = rows;
            emit rowsChanged(changes, lastBefore);
        },
        [this](const engine::PlatformException &) { emit waiting(); });
}

QCoro::Task<std::optional<User>> ConversationsTabState::open(DocumentReference row, QString peerId) {
    co_await guardThis(this);
    // Copied before the first wait: the tab may close meanwhile.
    UserModel &users = m_users;
    MessagesApi messages;
    QCoro::Task<> marking = row.update({{ChatKeys::kMessageRead, true}});
    co_await std::move(marking);
    QCoro::Task<DocumentSnapshot> reading = users.getUser(peerId);
    const DocumentSnapshot member = co_await std::move(reading);
    bool gone = !member.exists();
    std::optional<User> peer;
    if (!gone) {
        peer = User::fromDocument(member.data());
        QCoro::Task<bool> asking = messages.isNotExist(peer->userId);
        gone = co_await std::move(asking);
    }
    if (gone) {
        // A row about a member who has gone would otherwise stay in the list for ever.
        QCoro::Task<> cleaning = messages.deleteChat(peerId, true);
        co_await std::move(cleaning);
        co_return std::nullopt;
    }
    co_return peer;
}
