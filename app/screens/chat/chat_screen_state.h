#pragma once

#include "app/api/likes_api.h"
#include "app/api/matches_api.h"
#include "app/api/messages_api.h"
#include "app/api/notifications_api.h"
#include "app/api/paged_live_query.h"
#include "app/datas/user.h"
#include "app/platform/document_change.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

// The chat with one peer: the member's copy of it, its newest page live and older pages as the member
// scrolls back, the blocks in both directions, sending and the menu's data steps. It holds no widget;
// `context` is where its translations are found.
class ChatScreenState : public QObject {
    Q_OBJECT
public:
    enum class SendOutcome {
        sent,
        peerVanished, // the peer's member document is gone: the chat was removed, the screen closes
        failed,       // the save failed; what was written before the failure stays
    };

    ChatScreenState(User peer, QWidget *context);

    const User &peer() const { return m_peer; }
    // The messages read of the member's copy, newest first.
    const QList<DocumentSnapshot> &messages() const { return m_messages.rows(); }
    bool hasResult() const { return m_messages.hasAnswered(); }
    bool hasError() const { return m_hasError; }
    // Whether older messages may be left to read.
    bool hasOlderMessages() const { return m_messages.hasMore(); }
    bool isLoadingOlder() const { return m_messages.isLoadingOlder(); }
    std::optional<bool> isPeerBlocked() const { return m_isPeerBlocked; }
    bool isBlockedByPeer() const { return m_isBlockedByPeer; }

    // Opens the newest page anew, forgetting the older ones; nothing is shown until its first result.
    void openMessages();
    // Reads the page of messages before the oldest shown; see PagedLiveQuery::loadOlder.
    QCoro::Task<> _loadOlderMessages() { return m_messages.loadOlder(); }
    // Reads both directions of blocking, showing each as it comes while this state lives, and answers
    // whether the peer blocks the member; it runs to its end when this state goes meanwhile.
    QCoro::Task<bool> _checkBlockedUser();
    // Sends a message to the peer: its steps all run even when this state goes meanwhile, which then only
    // misses the block state they read. A failure of a step before the saves (the block check, the
    // look-up of the peer, the upload of a picture) is passed on; a failed save is answered as `failed`.
    QCoro::Task<SendOutcome> _sendMessage(QString type, QString text = {}, QString imgFile = {});

    // The menu's steps.
    QCoro::Task<> deleteChat();
    QCoro::Task<> deleteFriend();
    // True for a new block, after both copies of the chat have been deleted; false when the member had
    // already blocked the peer.
    QCoro::Task<bool> blockPeer();
    // Completes once the block is gone.
    QCoro::Task<> unblockPeer();

signals:
    // The list is new as a whole: it was opened again, or its first result came.
    void messagesReset();
    // The messages went from what they were to messages() by these steps.
    void messagesStepped(const QList<DocumentChange> &changes);
    void messagesFailed();
    void blockStateChanged();

private:
    void _remoteUserBlockedStatus(bool value);

    User m_peer;
    QWidget *m_context;
    MessagesApi m_messagesApi;
    MatchesApi m_matchesApi;
    LikesApi m_likesApi;
    NotificationsApi m_notificationsApi;
    PagedLiveQuery m_messages;
    bool m_hasError = false;
    std::optional<bool> m_isPeerBlocked;
    bool m_isBlockedByPeer = false;
};
