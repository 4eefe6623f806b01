#pragma once

#include "app/api/conversations_api.h"
#include "app/api/notifications_api.h"
#include "app/platform/document_reference.h"
#include "engine/event_channel.h"

#include <QObject>

#include <optional>

// What the home shell holds without a widget: the selected tab, the two badge counts, and the following
// of the signed-in member's own document into UserModel while the shell is open.
class HomeScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    static constexpr int kNotificationsTab = 2;
    static constexpr int kChatsTab = 3;

    explicit HomeScreenState(QObject *parent = nullptr);
    // Closing the shell ends its listening and the model's subscription to the member's document.
    ~HomeScreenState() override;

    // Starts following the signed-in member's document: each stored version replaces the model's record;
    // a deleted document changes nothing.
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

    int m_selectedTab = 0;
    ConversationsApi m_conversationsApi;
    NotificationsApi m_notificationsApi;
    std::optional<DocumentReference> m_userStream;
    engine::EventSubscription m_userListening;
    engine::EventSubscription m_notificationsQuery;
    engine::EventSubscription m_conversationsQuery;
    int m_unreadNotifications = 0;
    int m_unreadConversations = 0;
};
