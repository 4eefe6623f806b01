#include "app/screens/notifications/notifications_state.h"

#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/toolkit/core/async.h"

NotificationsState::NotificationsState(QObject *parent)
    : QObject(parent) {}

void NotificationsState::listen() {
    m_subscription.cancel();
    m_hasAnswered = false;
    m_entries.clear();
    m_subscription = m_notificationsApi.getNotifications(
        [this](const QList<DocumentSnapshot> &results, const QList<DocumentChange> &changes) {
            take(results, changes);
        },
        [](const engine::PlatformException &error) {
            vemora::toolkit::reportUncaughtError(std::make_exception_ptr(error));
        });
}

void NotificationsState::take(const QList<DocumentSnapshot> &results, const QList<DocumentChange> &changes) {
    if (!m_hasAnswered) {
        m_entries.clear();
        m_entries.reserve(results.size());
        for (const DocumentSnapshot &document : results)
            m_entries.append(NotificationEntry::fromDocument(document));
        m_hasAnswered = true;
        emit entriesReset();
        return;
    }
    // Only the changed notices are read again, however long the list is.
    for (const DocumentChange &change : changes) {
        if (change.type != DocumentChange::Type::added)
            m_entries.removeAt(change.oldIndex);
        if (change.type != DocumentChange::Type::removed)
            m_entries.insert(change.newIndex, NotificationEntry::fromDocument(change.document));
    }
    if (!changes.isEmpty())
        emit entriesStepped(changes);
}

QCoro::Task<> NotificationsState::markRead(QString id) const {
    const DocumentReference notice =
        DocumentDatabase::instance().collection(NotificationsApi::kCollection).doc(id);
    QCoro::Task<> updating = notice.update({{QStringLiteral("n_read"), true}});
    co_await std::move(updating);
}

QCoro::Task<> NotificationsState::deleteAll() const {
    return m_notificationsApi.deleteUserNotifications();
}
