#pragma once

#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/matches_api.h"
#include "app/datas/user.h"
#include "app/helpers/app_helper.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class DocumentDatabase;

// What the profile screen knows about the shown member and does about them: whether the signed-in
// member likes or dislikes them, the like and dislike toggles, the match check and the block. Its own
// LikesApi keeps the pause between like notices for as long as this profile stays open. Answers that arrive
// after the state has gone change nothing.
class ProfileScreenState : public QObject {
    Q_OBJECT
public:
    enum class BlockOutcome { blocked, alreadyBlocked };

    ProfileScreenState(User user, QObject *parent = nullptr);

    const User &user() const { return m_user; }
    // Unset until their look-ups have answered, and after a failed look-up.
    std::optional<bool> isAlreadyLiked() const { return m_isAlreadyLiked; }
    std::optional<bool> isAlreadyDisLiked() const { return m_isAlreadyDisLiked; }
    int currentImageIndex() const { return m_currentImageIndex; }
    void setCurrentImageIndex(int index);

    // The shown member's pictures, the photo first.
    QStringList pictures() const;
    // Whole kilometres from the signed-in member.
    int distance() const;
    // Whether the shown member is the signed-in member.
    bool isOwnProfile() const;

    // Starts both look-ups, neither awaited.
    void start();
    // The like toggle; `noticeText` is what the shown member is told about a new like.
    void likeUser(const QString &noticeText);
    // The dislike toggle.
    void dislikeUser();
    // Stores the signed-in member's block of the shown member; a failure reaches the caller.
    QCoro::Task<BlockOutcome> blockUser() const;

signals:
    void changed();
    // A new like has been sent.
    void likeSent();
    // The new like made a match.
    void matchFound();

private:
    // Whether `collection` holds a document from the signed-in member (`byKey`) about the shown
    // member (`aboutKey`).
    QCoro::Task<> lookUp(QString collection, QString byKey, QString aboutKey, std::optional<bool> *flag,
                         QString operation);
    void setFlags(std::optional<bool> liked, std::optional<bool> disliked);

    User m_user;
    DocumentDatabase *m_database;
    AppHelper m_appHelper;
    LikesApi m_likesApi;
    DislikesApi m_dislikesApi;
    MatchesApi m_matchesApi;
    BlockedUsersApi m_blockedUsersApi;
    std::optional<bool> m_isAlreadyLiked;
    std::optional<bool> m_isAlreadyDisLiked;
    int m_currentImageIndex = 0;
};
