#include "app/screens/conversations/conversations_tab_state.h"

#include "app/api/chat_keys.h"
#include "app/api/messages_api.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QPointer>

#include <utility>

using namespace vemora::toolkit;

namespace {

constexpr char kLoadOlderReason[] = "conversations_load_older";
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
    , m_users(users)
    , m_rows(m_conversationsApi.getConversations(), QString::fromLatin1(ChatKeys::kTimestamp),
             QString::fromLatin1(kLoadOlderReason)) {
    connect(&m_rows, &PagedLiveQuery::reset, this, &ConversationsTabState::takeAll);
    connect(&m_rows, &PagedLiveQuery::stepped, this, &ConversationsTabState::takeSteps);
    connect(&m_rows, &PagedLiveQuery::failed, this, &ConversationsTabState::waiting);
}

void ConversationsTabState::listen() {
    m_rows.open();
}

QString ConversationsTabState::lastPath() const {
    return rows().isEmpty() ? QString() : rows().last().path();
}

void ConversationsTabState::takeAll() {
    m_lastPath = lastPath();
    emit rowsReset();
}

void ConversationsTabState::takeSteps(const QList<DocumentChange> &changes) {
    const QString lastBefore = std::exchange(m_lastPath, lastPath());
    emit rowsStepped(changes, lastBefore);
}

QCoro::Task<std::optional<User>> ConversationsTabState::open(DocumentReference row, QString peerId) {
    co_await guardThis(this);
    // Copied before the first wait: the tab may close meanwhile.
    UserModel &users = m_users;
    const QPointer<PagedLiveQuery> rows = &m_rows;
    MessagesApi messages;
    QCoro::Task<> marking = markRead(row);
    co_await std::move(marking);
    // A row of an older page has no live query to show that it was read; reading it again is not part
    // of the tap, which goes on.
    if (rows)
        vemora::toolkit::unawaited(rows->refreshHeld(row.id()));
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
        if (rows)
            vemora::toolkit::unawaited(rows->refreshHeld(row.id()));
        co_return std::nullopt;
    }
    co_return peer;
}
