#pragma once

#include "app/api/conversations_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/matches_api.h"
#include "app/api/messages_api.h"
#include "app/api/notifications_api.h"
#include "app/api/points_api.h"
#include "app/api/visits_api.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DocumentDatabase;
class QStackedLayout;
class UserModel;

// Removes the held member's pictures, relation documents and, last, the member document. A failed step stops
// the run; the next run starts again from the top, and what is already gone counts as deleted, so that a
// retry finishes the job. The member is the one `model` holds.
class DeleteAccountScreenState : public QObject {
    Q_OBJECT
public:
    enum class Status { deleting, failed, deleted };

    explicit DeleteAccountScreenState(UserModel &model, QObject *parent = nullptr);

    Status status() const { return m_status; }
    // Starts a run unless one is going on.
    void start();

signals:
    void statusChanged(DeleteAccountScreenState::Status status);

private:
    using Step = std::function<QCoro::Task<>()>;

    QCoro::Task<> run();
    QCoro::Task<> _deleteUserAccount();
    QCoro::Task<> deleteProfileImages();
    QCoro::Task<> deleteMatches();
    QCoro::Task<> deleteConversations();
    // The bulk deletes of the member's likes, dislikes, visits, notices, blocks and points, in order.
    QList<Step> relationDeletions() const;
    void setStatus(Status status);

    UserModel *m_model;
    DocumentDatabase *m_database;
    NotificationsApi m_notificationsApi;
    ConversationsApi m_conversationsApi;
    MessagesApi m_messagesApi;
    MatchesApi m_matchesApi;
    LikesApi m_likesApi;
    DislikesApi m_dislikesApi;
    VisitsApi m_visitsApi;
    PointsApi m_pointsApi;
    Status m_status = Status::deleting;
    bool m_running = false;
};

// The page that removes the member's account; it has no way back. After a failure it says so and offers
// to try again.
// Once the account is gone the member is signed out and sent to sign-in.
class DeleteAccountScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit DeleteAccountScreen(QWidget *parent = nullptr);

    DeleteAccountScreenState &state() { return *m_state; }

protected:
    void build() override;

private:
    void showStatus(DeleteAccountScreenState::Status status);

    // Made in build(), where the held member's model is found; the run starts there.
    DeleteAccountScreenState *m_state = nullptr;
    QStackedLayout *m_pages;
};
