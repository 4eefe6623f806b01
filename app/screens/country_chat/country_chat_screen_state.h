#pragma once

#include "app/api/blocked_users_api.h"
#include "app/api/country_chat_api.h"
#include "app/datas/user.h"
#include "app/screens/country_chat/room_messages.h"
#include "app/toolkit/core/clock.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// The data and the logic of one open country room: the live page joined with the older pages, the
// members whose messages are hidden, and the outcomes of sending, reporting and tapping an avatar, which
// the screen shows. It holds no widget.
class CountryChatScreenState : public QObject {
    Q_OBJECT
public:
    enum class Stream { waiting, showing, lost };
    enum class TextCheck { empty, tooLong, sendable };
    enum class SendOutcome { nothing, tooLong, sent, rateLimited, muted, failed };
    enum class AvatarOutcome { hidden, nothing, openProfile, failed };
    struct AvatarAnswer {
        AvatarOutcome outcome = AvatarOutcome::nothing;
        std::optional<User> user; // the profile to open
    };

    // The longest wait before a lost live query is opened again.
    static constexpr std::chrono::milliseconds kLongestRetryWait = std::chrono::seconds(30);

    CountryChatScreenState(QString roomId, QString countryCode,
                           vemora::toolkit::Clock &clock = vemora::toolkit::Clock::system(),
                           QObject *parent = nullptr);

    // Opens the live page, reads the member's blocks without waiting for them.
    void open();

    Stream stream() const { return m_stream; }
    const QList<RoomMessage> &rows() const { return m_messages.rows(); }
    // Counts the changes to the rows other than older pages joining at the far end: the live page, a
    // re-open, and members hidden. While it stays, the rows shown before are shown as they were.
    quint64 reshapes() const { return m_reshapes; }
    bool isLoadingOlder() const { return m_isLoadingOlder; }
    bool hasMore() const { return m_hasMore; }
    // Whether the sender is one whom the member blocked, or who was found to block the member.
    bool isHidden(const QString &senderId) const;
    bool isMine(const RoomMessage &message) const;
    // How long the next automatic re-open of a lost live query waits.
    std::chrono::milliseconds nextRetryWait() const { return m_retryWait; }

    // Whether `text` may be sent: not empty once trimmed, and at most 500 UTF-16 code units.
    static TextCheck checkText(const QString &text);
    // Whether the send control is lit: the text is not empty once trimmed.
    static bool canSend(const QString &text) { return checkText(text) != TextCheck::empty; }

    // Opens the live query again from the newest page, forgetting the older pages.
    void _retrySubscribe();
    // Reads the next older page unless one is being read, the end was reached or nothing is shown.
    QCoro::Task<> _loadOlderMessages();
    // Sends `text` as the member; failures are recorded and answered as outcomes. The send runs to its end
    // even when this state goes meanwhile.
    QCoro::Task<SendOutcome> _sendMessage(QString text);
    // Stores the report of a message; fails when it cannot be stored.
    QCoro::Task<> _reportMessage(QString messageId, QString senderId);
    // What tapping the avatar of `senderId` leads to.
    QCoro::Task<AvatarAnswer> _onAvatarTap(QString senderId);

signals:
    // Something shown changed: the view draws again.
    void changed();

private:
    QCoro::Task<> _loadBlockedUsers();
    QCoro::Task<bool> _isBlockRelationship(QString senderId);
    void subscribe();
    void onLivePage(const QList<DocumentSnapshot> &page);
    void onLiveError();
    // The rows changed other than at their far end: the view draws them all again.
    void reshaped();

    QString m_roomId;
    QString m_countryCode;
    vemora::toolkit::Clock &m_clock;
    CountryChatApi m_api;
    BlockedUsersApi m_blockedUsersApi;
    engine::EventSubscription m_messageStream;
    Stream m_stream = Stream::waiting;
    RoomMessages m_messages;
    QSet<QString> m_blockedUserIds;
    QSet<QString> m_blockingUserIds;
    bool m_hasMore = true;
    bool m_isLoadingOlder = false;
    // Pages asked for before a re-open are dropped when they arrive after it.
    quint64 m_generation = 0;
    quint64 m_reshapes = 0;
    std::chrono::milliseconds m_retryWait = std::chrono::seconds(1);
};
