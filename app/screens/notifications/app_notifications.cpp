/*
 * Routes a tapped notice by its type. A like or a visit reads the sender's user record and pushes
 * their profile; an alert shows its message in an info dialog; any other type does nothing.
 */
#include "app/screens/notifications/app_notifications.h"

#include "app/api/notifications_api.h"
#include "app/dialogs/dialogs.h"
#include "app/models/user_model.h"
#include "app/screens/notifications/notification_entry.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

using namespace vemora::toolkit;

void AppNotifications::onNotificationClick(QWidget *context, const QString &message, const QString &senderId,
                                           const QString &type) const {
    if (type == QLatin1String(NotificationsApi::kTypeLike) ||
        type == QLatin1String(NotificationsApi::kTypeVisit)) {
        // The profile coroutine is left running, so onNotificationClick returns before the user
        // has been read.
        unawaited(_goToProfileScreen(context, senderId));
    } else if (type == QLatin1String(NotificationEntry::kTypeAlert)) {
        // On a later turn, after the tap that asked for it has been handled.
        QTimer::singleShot(0, context, [context, message] { infoDialog(context, message); });
    }
}

QCoro::Task<> AppNotifications::_goToProfileScreen(QWidget *context, QString userId) {
    // The read is bound to context through within, and the push that follows uses context again.
    QCoro::Task<User> reading = within(context, Provider::of<UserModel>(context).getUserObject(userId));
    User user = co_await std::move(reading);
    Navigator::of(context).push(new ProfileScreen(std::move(user), true, false));
}
