#pragma once

#include "app/api/conversations_api.h"
#include "app/api/notifications_api.h"
#include "app/models/user_document_follower.h"
#include "engine/event_channel.h"

#include <QObject>

#include <optional>

class UserModel;

// What the home shell holds without a widget: the selected tab, the two badge counts, and the following
// of the signed-in member's own document into UserModel while the shell is open.
class HomeScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    static constexpr int kNotificationsTab = 2;
    static constexpr int kChatsTab = 3;

    explicit HomeScreenState(UserModel &model, QObject *parent = nullptr);

    // Follows the signed-in member's document into the model until the shell closes; a failure goes to
    // the uncaught-error hook.
    void _getCurrentUserUpdates();

    int selectedTab() const { return m_selectedTab; }
    // Stores the tapped tab; the shell redraws on `tabSelected`, also when it was already selected.
    void _onTappedNavBar(int index);

    // Ends the badge queries of the last drawing and opens both anew. Each badge keeps its last count
    // until its new query answers; a failed query shows no count.
    void openBadgeQueries();
    int unreadNotifications() const { return m_unreadNotifications; }
    int unreadConversations() const { return m_unreadConversations; }

signals:
    void tabSelected(int index);
    void badgesChanged();

private:
    void setCount(int &count, int value);

    UserModel &m_model;
    int m_selectedTab = 0;
    ConversationsApi m_conversationsApi;
    NotificationsApi m_notificationsApi;
    std::optional<UserDocumentFollower> m_userFollower;
    engine::EventSubscription m_notificationsQuery;
    engine::EventSubscription m_conversationsQuery;
    int m_unreadNotifications = 0;
    int m_unreadConversations = 0;
};
