#pragma once

#include "app/api/notifications_api.h"
#include "app/api/paged_live_query.h"
#include "app/screens/notifications/notification_entry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

// The signed-in member's notices, newest first: the newest page live and older pages as the member
// scrolls on; and what the member does with them.
class NotificationsState : public QObject {
    Q_OBJECT
public:
    explicit NotificationsState(QObject *parent = nullptr);

    // Opens the live page; a list already open is closed first and its older pages forgotten.
    void listen();
    // Whether the live page has answered since it was opened.
    bool hasAnswered() const { return m_notices.hasAnswered(); }
    const QList<NotificationEntry> &entries() const { return m_entries; }
    // Whether older notices may be left to read.
    bool hasOlder() const { return m_notices.hasMore(); }
    // Reads the page of notices after the last shown; see PagedLiveQuery::loadOlder.
    QCoro::Task<> loadOlder() { return m_notices.loadOlder(); }

    // Stores that the notice has been read, and shows it once stored; a failure reaches the caller.
    QCoro::Task<> markRead(QString id);
    // Deletes every notice the member received; the list empties by itself.
    QCoro::Task<> deleteAll() const;

signals:
    // The list is new as a whole: it was opened, or its first result came.
    void entriesReset();
    // The entries went from what they were to entries() by these steps.
    void entriesStepped(const QList<DocumentChange> &changes);

private:
    void takeAll();
    void takeSteps(const QList<DocumentChange> &changes);

    NotificationsApi m_notificationsApi;
    PagedLiveQuery m_notices;
    QList<NotificationEntry> m_entries;
};
