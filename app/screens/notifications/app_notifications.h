#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// What a tapped notice opens, by its type: the sender's profile for a like or a visit, the notice
// itself for an alert, nothing for the others. Nothing opens once `context` has closed.
class AppNotifications {
public:
    // Starts the routing and returns; a failure goes to the uncaught-error hook.
    void onNotificationClick(QWidget *context, const QString &message, const QString &senderId,
                             const QString &type) const;

private:
    static QCoro::Task<> _goToProfileScreen(QWidget *context, QString userId);
};
