#include "app/screens/notifications/notifications_state.h"

#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/toolkit/async.h"

#include <algorithm>

namespace {

bool sameRows(const QList<NotificationEntry> &before, const QList<NotificationEntry> &after) {
    return std::equal(before.cbegin(), before.cend(), after.cbegin(), after.cend(),
                      [](const NotificationEntry &a, const NotificationEntry &b) { return a.id == b.id; });
}

} // namespace

NotificationsState::NotificationsState(QObject *parent)
    : QObject(parent) {}

void NotificationsState::listen() {
    m_subscription.cancel();
    m_hasAnswered = false;
    m_entries.clear();
    m_subscription = m_notificationsApi.getNotifications(
        [this](const QList<DocumentSnapshot> &results) { take(results); },
        [](const engine::PlatformException &error) {
            vemora::toolkit::reportUncaughtError(std::make_exception_ptr(error));
        });
}

void NotificationsState::take(const QList<DocumentSnapshot> &results) {
    QList<NotificationEntry> entries;
    entries.reserve(results.size());
    for (const DocumentSnapshot &document : results)
        entries.append(NotificationEntry::fromDocument(document));

    // Tapping a notice changes that one row: only it is drawn again, however long the list is.
    if (m_hasAnswered && sameRows(m_entries, entries)) {
        QList<int> changed;
        for (int i = 0; i < entries.size(); ++i) {
            if (!(entries.at(i) == m_entries.at(i)))
                changed.append(i);
        }
        m_entries = std::move(entries);
        if (!changed.isEmpty())
            emit entriesChanged(changed);
        return;
    }
    m_hasAnswered = true;
    m_entries = std::move(entries);
    emit entriesReset();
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
