#include "app/screens/conversations/conversations_tab_state.h"

#include "app/api/chat_keys.h"
#include "app/api/messages_api.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/core/async.h"

using namespace vemora::toolkit;

namespace {

constexpr char kMarkReadFailureReason[] = "conversation_mark_read";

// The read mark is the member's own bookkeeping: a store that cannot take it (a full disk) must not keep
// the chat shut, so its failure is recorded and the opening goes on.
QCoro::Task<> markRead(DocumentReference row) {
    try {
        QCoro::Task<> marking = row.update({{ChatKeys::kMessageRead, true}});
        co_await std::move(marking);
    } catch (const std::exception &error) {
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()),
                                                        QString::fromLatin1(Q_FUNC_INFO),
                                                        QString::fromLatin1(kMarkReadFailureReason)));
    }
}

} // namespace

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
    // Copied before the first wait: the tab may close meanwhile.
    UserModel &users = m_users;
    MessagesApi messages;
    QCoro::Task<> marking = markRead(std::move(row));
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
