/*
 * Keeps one country room's messages live and answers what the screen does with them. open() starts
 * the live query; each page it delivers replaces the newest rows in m_messages, and
 * _loadOlderMessages adds older pages after the oldest row. A lost query is opened again on
 * m_clock after a growing wait. m_generation rises with each re-open, so older pages and retry
 * timers from before it are dropped. m_reshapes rises with every change other than older rows
 * joining, and changed() tells the view to draw again.
 */
#include "app/screens/country_chat/country_chat_screen_state.h"

#include "app/models/user_model.h"
#include "app/platform/crash_reporter.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QPointer>

#include <algorithm>

using namespace vemora::toolkit;

namespace {

// Labels attached to recorded errors, so crash reports show which action failed.
constexpr char kSendReason[] = "country_chat_send";
constexpr char kLoadOlderReason[] = "country_chat_load_older";
constexpr char kAvatarProfileReason[] = "country_chat_avatar_profile";

// Records the exception text with its label and optional context lines without awaiting the
// report, so the caller goes on at once.
void record(const std::exception &error, const char *reason, const QStringList &information = {}) {
    unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()), QString(),
                                                    QString::fromLatin1(reason), false, information));
}

// Matches on substrings of the error text; RATE_LIMITED is tested first, so a text holding both
// words gives rateLimited, and anything else gives failed.
CountryChatScreenState::SendOutcome refusalOf(const QString &error) {
    using Outcome = CountryChatScreenState::SendOutcome;
    if (error.contains(QLatin1StringView("RATE_LIMITED")))
        return Outcome::rateLimited;
    if (error.contains(QLatin1StringView("MUTED")))
        return Outcome::muted;
    return Outcome::failed;
}

} // namespace

CountryChatScreenState::CountryChatScreenState(QString roomId, QString countryCode, Clock &clock,
                                               QObject *parent)
    : QObject(parent)
    , m_roomId(std::move(roomId))
    , m_countryCode(std::move(countryCode))
    , m_clock(clock)
    , m_api(clock) {}

// The blocks are read alongside the live query; until they arrive, messages from blocked members
// show, and reshaped() redraws once they are known.
void CountryChatScreenState::open() {
    subscribe();
    unawaited(_loadBlockedUsers());
}

// m_blockedUserIds is filled at open; m_blockingUserIds grows only when an avatar tap finds that
// the sender blocks the member.
bool CountryChatScreenState::isHidden(const QString &senderId) const {
    return m_blockedUserIds.contains(senderId) || m_blockingUserIds.contains(senderId);
}

bool CountryChatScreenState::isMine(const RoomMessage &message) const {
    return message.senderId == UserModel::instance().user().userId;
}

// Length is counted after trimming, in UTF-16 code units: "  hi  " becomes "hi" and is sendable,
// while a text of only spaces is empty.
CountryChatScreenState::TextCheck CountryChatScreenState::checkText(const QString &text) {
    const QString message = CountryChatApi::trimmedText(text);
    if (message.isEmpty())
        return TextCheck::empty;
    if (message.size() > CountryChatApi::kMaxMessageLength)
        return TextCheck::tooLong;
    return TextCheck::sendable;
}

void CountryChatScreenState::subscribe() {
    // Raised before anything else, so an older-page read or retry timer started before this call
    // sees a different generation and does nothing.
    ++m_generation;
    m_stream = Stream::waiting;
    m_messages.clear();
    m_hasMore = true;
    m_isLoadingOlder = false;
    ++m_reshapes;
    // The query's callbacks may fire after this state is deleted; the guarded pointer turns them
    // into no-ops.
    QPointer<CountryChatScreenState> alive(this);
    m_messageStream = m_api.getMessages(m_roomId).snapshots(
        [this, alive](const QList<DocumentSnapshot> &page) {
            if (alive)
                onLivePage(page);
        },
        [this, alive](const engine::PlatformException &) {
            if (alive)
                onLiveError();
        });
    emit changed();
}

void CountryChatScreenState::onLivePage(const QList<DocumentSnapshot> &page) {
    m_stream = Stream::showing;
    // A page that arrives resets the back-off, so the next loss waits one second again.
    m_retryWait = std::chrono::seconds(1);
    m_messages.setLivePage(page, CountryChatApi::kLiveMessages);
    reshaped();
}

void CountryChatScreenState::onLiveError() {
    // The error view promises that the messages come back by themselves: the query is opened again
    // after a wait that doubles with every loss in a row, up to half a minute.
    m_stream = Stream::lost;
    m_messageStream.cancel();
    // If a re-open happens before the timer fires, the generation has moved on and this timer does
    // nothing, so one loss leads to at most one re-open.
    const quint64 lostGeneration = m_generation;
    m_clock.singleShot(m_retryWait, this, [this, lostGeneration] {
        if (m_generation == lostGeneration)
            _retrySubscribe();
    });
    // Waits go 1, 2, 4, 8 and 16 seconds; the next double, 32, is capped to 30, and every later
    // loss also waits 30.
    m_retryWait = std::min(m_retryWait * 2, kLongestRetryWait);
    emit changed();
}

void CountryChatScreenState::reshaped() {
    ++m_reshapes;
    emit changed();
}

void CountryChatScreenState::_retrySubscribe() {
    subscribe();
}

QCoro::Task<> CountryChatScreenState::_loadBlockedUsers() {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_blockedUsersApi.getblockedUsers(false);
    const QList<DocumentSnapshot> blocks = co_await std::move(reading);
    for (const DocumentSnapshot &block : blocks)
        m_blockedUserIds.insert(block.get(BlockedUsersApi::kBlockedUserId).toString());
    reshaped();
}

QCoro::Task<> CountryChatScreenState::_loadOlderMessages() {
    co_await guardThis(this);
    const std::optional<DocumentSnapshot> cursor = m_messages.oldest();
    // The cursor is the oldest row shown; with no rows there is nothing to page back from.
    if (m_isLoadingOlder || !m_hasMore || !cursor)
        co_return;
    QPointer<CountryChatScreenState> alive(this);
    const quint64 generation = m_generation;
    m_isLoadingOlder = true;
    emit changed();
    try {
        QCoro::Task<QList<DocumentSnapshot>> reading = m_api.getOlderMessages(m_roomId, *cursor);
        const QList<DocumentSnapshot> page = co_await std::move(reading);
        // A re-open while reading cleared the rows, so a page for the old list is dropped rather
        // than joined to the new one.
        if (generation == m_generation) {
            m_messages.appendOlder(page);
            // A page shorter than kOlderPageSize means the start of the room was reached and
            // paging stops.
            m_hasMore = page.size() >= CountryChatApi::kOlderPageSize;
        }
    } catch (const ContextClosed &) {
        co_return;
    } catch (const std::exception &error) {
        record(error, kLoadOlderReason);
    }
    // Skipped when the state is gone or re-opened; subscribe() has already cleared the loading
    // flag then.
    if (!alive || generation != m_generation)
        co_return;
    // Also reached after a recorded failure, so a later scroll can try the same page again.
    m_isLoadingOlder = false;
    emit changed();
}

QCoro::Task<CountryChatScreenState::SendOutcome> CountryChatScreenState::_sendMessage(QString text) {
    co_await outlivesItsObject();
    const TextCheck check = checkText(text);
    if (check == TextCheck::empty)
        co_return SendOutcome::nothing;
    if (check == TextCheck::tooLong)
        co_return SendOutcome::tooLong;
    // Copied before the wait: the message is stored even when the room, and this state, closed meanwhile.
    const User me = UserModel::instance().user();
    // Context attached to a failure report; built before the send so it does not depend on this
    // state afterwards.
    const QStringList information{QStringLiteral("roomId: ") + m_roomId,
                                  QStringLiteral("userId: ") + me.userId,
                                  QStringLiteral("countryCode: ") + m_countryCode};
    try {
        QCoro::Task<> sending =
            m_api.sendMessage(m_roomId, text, me.userId, me.userFullname, me.userPhotoLink);
        co_await std::move(sending);
    } catch (const std::exception &error) {
        record(error, kSendReason, information);
        co_return refusalOf(QString::fromUtf8(error.what()));
    }
    co_return SendOutcome::sent;
}

QCoro::Task<> CountryChatScreenState::_reportMessage(QString messageId, QString senderId) {
    co_await guardThis(this);
    // The report names the room and the message, so that a moderator can find what was reported.
    QCoro::Task<> storing =
        m_api.reportMessage(m_roomId, senderId, UserModel::instance().user().userId, messageId);
    // No catch here: a failed store reaches the caller.
    co_await std::move(storing);
}

QCoro::Task<bool> CountryChatScreenState::_isBlockRelationship(QString senderId) {
    co_await guardThis(this);
    // A sender the member blocked is answered from memory, with no server call.
    if (m_blockedUserIds.contains(senderId))
        co_return true;
    QCoro::Task<bool> asking = m_blockedUsersApi.isBlocked(senderId, UserModel::instance().user().userId);
    const bool blocksMe = co_await std::move(asking);
    if (!blocksMe)
        co_return false;
    // A newly found blocker is cached once and the rows are redrawn so their messages hide; later
    // taps on that sender skip the redraw.
    if (!m_blockingUserIds.contains(senderId)) {
        m_blockingUserIds.insert(senderId);
        reshaped();
    }
    co_return true;
}

QCoro::Task<CountryChatScreenState::AvatarAnswer> CountryChatScreenState::_onAvatarTap(QString senderId) {
    co_await guardThis(this);
    // A failure of the block check is outside the try below and reaches the caller.
    QCoro::Task<bool> asking = _isBlockRelationship(senderId);
    const bool blocked = co_await std::move(asking);
    if (blocked)
        co_return AvatarAnswer{.outcome = AvatarOutcome::hidden};
    try {
        QCoro::Task<DocumentSnapshot> reading = UserModel::instance().getUser(senderId);
        const DocumentSnapshot member = co_await std::move(reading);
        // A missing or empty user document answers nothing rather than opening a blank profile.
        if (!member.exists() || member.data().isEmpty())
            co_return AvatarAnswer{.outcome = AvatarOutcome::nothing};
        co_return AvatarAnswer{.outcome = AvatarOutcome::openProfile,
                               .user = User::fromDocument(member.data())};
    } catch (const ContextClosed &) {
        // Rethrown so that a closed context ends the caller's wait instead of being answered as a
        // failure.
        throw;
    } catch (const std::exception &error) {
        record(error, kAvatarProfileReason);
    }
    co_return AvatarAnswer{.outcome = AvatarOutcome::failed};
}
