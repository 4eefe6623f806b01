/*
 * Holds what the profile screen knows about one shown member and carries out the signed-in
 * member's like, dislike and block on them. start() fires two independent database look-ups that
 * fill the two optional flags. likeUser() and dislikeUser() answer through callbacks that update
 * those flags with setFlags(). Every path that touches the state after waiting first checks a
 * QPointer, so a state destroyed meanwhile is left alone while the stored side still completes.
 * Each change ends in changed().
 */
#include "app/screens/profile/profile_screen_state.h"

#include "app/api/operation_log.h"
#include "app/api/signed_in_member.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QPointer>

using vemora::toolkit::guardThis;

using vemora::toolkit::unawaited;

ProfileScreenState::ProfileScreenState(User user, QObject *parent)
    : QObject(parent)
    , m_user(std::move(user))
    , m_database(&DocumentDatabase::instance())
    , m_appHelper(*m_database) {}

void ProfileScreenState::setCurrentImageIndex(int index) {
    // Setting the same index again emits nothing, so listeners only redraw on a real move.
    if (index == m_currentImageIndex)
        return;
    m_currentImageIndex = index;
    emit changed();
}

QStringList ProfileScreenState::pictures() const {
    return UserModel::instance().getUserProfileImages(m_user);
}

int ProfileScreenState::distance() const {
    return m_appHelper.getDistanceBetweenUsers(m_user.userGeoPoint.latitude, m_user.userGeoPoint.longitude);
}

bool ProfileScreenState::isOwnProfile() const {
    return m_user.userId == memberId();
}

void ProfileScreenState::start() {
    // The two look-ups run side by side and may answer in either order, since each writes only its
    // own flag.
    unawaited(lookUp(LikesApi::kCollection, LikesApi::kLikedByUserId, LikesApi::kLikedUserId,
                     &m_isAlreadyLiked, QStringLiteral("isAlreadyLiked")));
    unawaited(lookUp(DislikesApi::kCollection, DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId,
                     &m_isAlreadyDisLiked, QStringLiteral("isAlreadyDisLiked")));
}

QCoro::Task<> ProfileScreenState::lookUp(QString collection, QString byKey, QString aboutKey,
                                         std::optional<bool> *flag, QString operation) {
    co_await guardThis(this);
    QPointer<ProfileScreenState> alive(this);
    // Matches only documents written by the signed-in member about the shown member; both
    // conditions must hold.
    const Query query =
        m_database->collection(collection).where(byKey, memberId()).where(aboutKey, m_user.userId);
    try {
        QCoro::Task<QList<DocumentSnapshot>> reading = query.get();
        const QList<DocumentSnapshot> found = co_await std::move(reading);
        // The query may answer after the screen has gone; the flag pointer points into this
        // object, so writing through it then is skipped.
        if (!alive)
            co_return;
        *flag = !found.isEmpty();
        emit changed();
    } catch (const std::exception &failure) {
        // A failed read leaves the flag unset and is logged under the operation name passed by
        // start().
        OperationLog::error(operation.toLatin1().constData(), failure);
    }
}

// An empty optional leaves that flag as it is; changed() is emitted even when both are empty.
void ProfileScreenState::setFlags(std::optional<bool> liked, std::optional<bool> disliked) {
    if (liked)
        m_isAlreadyLiked = liked;
    if (disliked)
        m_isAlreadyDisLiked = disliked;
    emit changed();
}

void ProfileScreenState::likeUser(const QString &noticeText) {
    QPointer<ProfileScreenState> alive(this);
    const QString shownId = m_user.userId;
    // The stored side of a new like goes on after the profile has closed; only what shows stops.
    m_likesApi.updateLikeUser(
        shownId, noticeText,
        [alive, shownId, matches = m_matchesApi, dislikes = m_dislikesApi](bool added) {
            // A false answer from updateLikeUser shows the shown member as not liked and skips the
            // match check and the dislike removal.
            if (!added) {
                if (alive)
                    alive->setFlags(false, {});
                return;
            }
            matches.checkMatch(
                [alive](bool matched) {
                    if (alive && matched)
                        emit alive->matchFound();
                },
                shownId);
            // A new like also drops any earlier dislike of the same member in the store, matching
            // the flags set just below.
            dislikes.deleteDislikedUser(shownId);
            if (!alive)
                return;
            alive->setFlags(true, false);
            emit alive->likeSent();
        },
        m_user.userDeviceToken);
}

void ProfileScreenState::dislikeUser() {
    QPointer<ProfileScreenState> alive(this);
    const QString shownId = m_user.userId;
    // A new dislike removes any like, so the flags become liked false and disliked true; otherwise
    // liked is left alone and disliked turns false.
    m_dislikesApi.dislikeUser(shownId, [alive, shownId, likes = m_likesApi](bool added) {
        if (added)
            likes.deleteLike(shownId);
        if (alive)
            alive->setFlags(added ? std::optional<bool>(false) : std::nullopt, added);
    });
}

QCoro::Task<ProfileScreenState::BlockOutcome> ProfileScreenState::blockUser() const {
    co_await guardThis(this);
    QCoro::Task<bool> blocking = m_blockedUsersApi.blockUser(m_user.userId);
    const bool isNewBlock = co_await std::move(blocking);
    // A false answer from blockUser means no new block was stored, which is reported as already
    // blocked.
    if (!isNewBlock)
        co_return BlockOutcome::alreadyBlocked;
    co_return BlockOutcome::blocked;
}
