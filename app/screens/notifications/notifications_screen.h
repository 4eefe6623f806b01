#pragma once

#include "app/platform/document_change.h"
#include "app/screens/notifications/app_notifications.h"
#include "app/screens/notifications/notification_tile.h"
#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>

class NotificationsState;
class QStackedWidget;

namespace vemora::toolkit {
class LazyList;
}

// The member's notices, newest first, the newest live and older ones read as the member scrolls on; a
// tap marks one read and opens what it points to, and the bin deletes them all.
class NotificationsScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit NotificationsScreen(QWidget *parent = nullptr);

    NotificationsState &state() { return *m_state; }

protected:
    void build() override;

private:
    void showEntries();
    void followEntries(const QList<DocumentChange> &changes);
    QWidget *tile(int index);
    // Marks the notice read, then routes it; a failed mark stops it there.
    QCoro::Task<> open(NotificationEntry entry);
    void confirmDeleteAll();
    QCoro::Task<> deleteAll(vemora::toolkit::RouteHandle confirm);

    NotificationsState *m_state;
    AppNotifications m_appNotifications;
    NotificationTile::Look m_look;
    QStackedWidget *m_pages = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
};
