#pragma once

#include "app/api/notifications_api.h"
#include "app/screens/notifications/notification_entry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

// The signed-in member's notices, live and newest first, and what the member does with them.
class NotificationsState : public QObject {
    Q_OBJECT
public:
    explicit NotificationsState(QObject *parent = nullptr);

    // Opens the live list; a list already open is closed first.
    void listen();
    // Whether the live list has answered since it was opened.
    bool hasAnswered() const { return m_hasAnswered; }
    const QList<NotificationEntry> &entries() const { return m_entries; }

    // Stores that the notice has been read; a failure reaches the caller.
    QCoro::Task<> markRead(QString id) const;
    // Deletes every notice the member received; the live list empties by itself.
    QCoro::Task<> deleteAll() const;

signals:
    // The list is new as a whole: its first result came.
    void entriesReset();
    // The entries went from the last result to entries() by these steps.
    void entriesStepped(const QList<DocumentChange> &changes);

private:
    void take(const QList<DocumentSnapshot> &results, const QList<DocumentChange> &changes);

    NotificationsApi m_notificationsApi;
    engine::EventSubscription m_subscription;
    QList<NotificationEntry> m_entries;
    bool m_hasAnswered = false;
};
