/*
 * Holds the chat with one peer: a paged live query of the member's messages, whose reset, stepped
 * and failed signals are passed on to the screen, the two block flags, and the coroutines behind
 * sending and the menu. `_sendMessage` calls `_checkBlockedUser` first, so both block flags are
 * refreshed before each send. Then, in order, it writes the member's copy, the peer's copy, a
 * stored notification and a push. Coroutines that may finish after this state is gone copy what
 * they need before their first wait and reach the state only through a `QPointer`.
 */
#include "app/screens/chat/chat_screen_state.h"

#include "app/api/blocked_users_api.h"
#include "app/api/chat_keys.h"
#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

using namespace vemora::toolkit;

namespace {

constexpr char kUploadFolder[] = "uploads/messages";
constexpr char kSendFailureReason[] = "chat_send_message";
constexpr char kLoadOlderReason[] = "chat_load_older";

} // namespace

// `m_messages` is built from `m_messagesApi` and `m_peer`. Both are declared before it in the
// header, so they are ready when the query is constructed.
ChatScreenState::ChatScreenState(User peer, QWidget *context)
    : QObject(context)
    , m_peer(std::move(peer))
    , m_context(context)
    , m_messages(m_messagesApi.getMessages(m_peer.userId), ChatKeys::kTimestamp,
                 QString::fromLatin1(kLoadOlderReason)) {
    connect(&m_messages, &PagedLiveQuery::reset, this, &ChatScreenState::messagesReset);
    connect(&m_messages, &PagedLiveQuery::stepped, this, &ChatScreenState::messagesStepped);
    // A failure is logged and raises `m_hasError`, which stays set until `openMessages` clears it
    // and opens the query again.
    connect(&m_messages, &PagedLiveQuery::failed, this, [this](const engine::PlatformException &error) {
        qDebug().noquote() << error.message();
        m_hasError = true;
        emit messagesFailed();
    });
}

void ChatScreenState::openMessages() {
    m_hasError = false;
    m_messages.open();
}

QCoro::Task<bool> ChatScreenState::_checkBlockedUser() {
    co_await outlivesItsObject();
    // `self` turns null if the state is destroyed during a wait. The reads still run, and only the
    // answer reaches the caller.
    const QPointer<ChatScreenState> self(this);
    const QString ownId = UserModel::instance().user().userId;
    const QString peerId = m_peer.userId;
    // The first read passes the member's id first and updates `m_isPeerBlocked`. The second read
    // swaps the ids, and only its result becomes the answer.
    const bool memberBlocks = co_await BlockedUsersApi().isBlocked(ownId, peerId);
    if (self)
        self->_remoteUserBlockedStatus(memberBlocks);
    const bool peerBlocks = co_await BlockedUsersApi().isBlocked(peerId, ownId);
    if (self) {
        self->m_isBlockedByPeer = peerBlocks;
        emit self->blockStateChanged();
    }
    co_return peerBlocks;
}

// `m_isPeerBlocked` stays empty until a check, block or unblock sets it, so the screen can tell
// "not known yet" from false.
void ChatScreenState::_remoteUserBlockedStatus(bool value) {
    m_isPeerBlocked = value;
    emit blockStateChanged();
}

QCoro::Task<ChatScreenState::SendOutcome> ChatScreenState::_sendMessage(QString type, QString text,
                                                                        QString imgFile) {
    co_await outlivesItsObject();
    // Copied before the first wait: the send runs to its end even after its chat, and this state, closed.
    const User me = UserModel::instance().user();
    const User peer = m_peer;
    const QString notice = me.userFullname + QStringLiteral(", ") +
                           AppLocalizations::of(m_context).translate(QStringLiteral("sent_a_message_to_you"));
    MessagesApi messages = m_messagesApi;
    const NotificationsApi notifications = m_notificationsApi;

    // The check runs before anything is written; its answer decides below whether the peer's copy
    // and the notifications are written.
    QCoro::Task<bool> checking = _checkBlockedUser();
    const bool blockedByPeer = co_await std::move(checking);

    QCoro::Task<bool> looking = messages.isNotExist(peer.userId);
    const bool peerVanished = co_await std::move(looking);
    // When the peer is gone, the chat is removed and the send stops before any upload or save.
    if (peerVanished) {
        QCoro::Task<> removing = messages.deleteChat(peer.userId, true);
        co_await std::move(removing);
        co_return SendOutcome::peerVanished;
    }

    QString messageText;
    QString imgLink;
    // A type that is neither text nor image leaves both the text and the link empty, and is still
    // saved under that type.
    if (type == QLatin1String(ChatKeys::kTypeText)) {
        messageText = text;
    } else if (type == QLatin1String(ChatKeys::kTypeImage)) {
        // The upload is outside the try, so its failure reaches the caller instead of becoming
        // `failed`.
        QCoro::Task<QString> uploading = UserModel::instance().uploadFile(imgFile, kUploadFolder, me.userId);
        imgLink = co_await std::move(uploading);
    }

    // The member's copy is saved first, so a member blocked by the peer still sees their own
    // message. The peer's copy and both notifications follow only when the peer does not block
    // them and the chat is not with themselves.
    try {
        QCoro::Task<> savingOwn =
            messages.saveMessage(me.userId, imgLink, true, peer.userId, me.userId, messageText, type,
                                 peer.userFullname, peer.userPhotoLink);
        co_await std::move(savingOwn);
        if (blockedByPeer) {
            qDebug().noquote() << "being blocked";
            co_return SendOutcome::sent;
        }
        // A chat with oneself has one copy, and nobody is told about their own message.
        if (peer.userId == me.userId)
            co_return SendOutcome::sent;
        QCoro::Task<> savingPeers =
            messages.saveMessage(me.userId, imgLink, false, me.userId, peer.userId, messageText, type,
                                 me.userFullname, me.userPhotoLink);
        co_await std::move(savingPeers);
        notifications.saveNotification(notice, peer.userId, NotificationsApi::kTypeMessage);
        QCoro::Task<> pushing = notifications.sendPushNotification(
            notice, me.userId, NotificationsApi::kTypeMessage, peer.userDeviceToken);
        co_await std::move(pushing);
    } catch (const std::exception &error) {
        // The error report is not waited on. Copies saved before the failure stay, and the caller
        // only hears `failed`.
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()),
                                                        QString::fromLatin1(Q_FUNC_INFO),
                                                        QString::fromLatin1(kSendFailureReason)));
        co_return SendOutcome::failed;
    }
    co_return SendOutcome::sent;
}

QCoro::Task<> ChatScreenState::deleteChat() {
    co_await guardThis(this);
    QCoro::Task<> removing = m_messagesApi.deleteChat(m_peer.userId);
    co_await std::move(removing);
}

// The like is removed only after the match deletion has completed; a failed match deletion leaves
// the like in place.
QCoro::Task<> ChatScreenState::deleteFriend() {
    co_await guardThis(this);
    const QString peerId = m_peer.userId;
    QCoro::Task<> unmatching = m_matchesApi.deleteMatch(peerId);
    co_await std::move(unmatching);
    m_likesApi.deleteLike(peerId);
}

QCoro::Task<bool> ChatScreenState::blockPeer() {
    co_await guardThis(this);
    const QString peerId = m_peer.userId;
    QCoro::Task<bool> blocking = BlockedUsersApi().blockUser(peerId);
    const bool isNewBlock = co_await std::move(blocking);
    // An existing block deletes nothing, yet both paths set `m_isPeerBlocked` to true.
    if (isNewBlock) {
        QCoro::Task<> removing = MessagesApi().deleteChat(peerId, true);
        co_await std::move(removing);
    }
    _remoteUserBlockedStatus(true);
    co_return isNewBlock;
}

QCoro::Task<> ChatScreenState::unblockPeer() {
    co_await guardThis(this);
    QCoro::Task<> unblocking = BlockedUsersApi().deleteBlockedUser(m_peer.userId);
    co_await std::move(unblocking);
    _remoteUserBlockedStatus(false);
}
