/*
 * Keeps notice entries that mirror a PagedLiveQuery over the member's received notices, newest
 * first by timestamp. The query's reset signal rebuilds every entry, its step signal patches only
 * the changed positions, and each is passed on to the screen; query failures go to the
 * uncaught-error hook. Marking a notice read writes its flag and then reads its held row again.
 */
#include "app/screens/notifications/notifications_state.h"

#include "app/datas/document_keys.h"
#include "app/platform/document_database.h"
#include "app/platform/document_reference.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

using vemora::toolkit::guardThis;

namespace {

// Passed to the query as the reason for its older-page reads.
constexpr char kLoadOlderReason[] = "notifications_load_older";

} // namespace

NotificationsState::NotificationsState(QObject *parent)
    : QObject(parent)
    , m_notices(m_notificationsApi.receivedNewestFirst(), QString::fromLatin1(DocumentKeys::kTimestamp),
                QString::fromLatin1(kLoadOlderReason)) {
    connect(&m_notices, &PagedLiveQuery::reset, this, &NotificationsState::takeAll);
    connect(&m_notices, &PagedLiveQuery::stepped, this, &NotificationsState::takeSteps);
    connect(&m_notices, &PagedLiveQuery::failed, this, [](const engine::PlatformException &error) {
        vemora::toolkit::reportUncaughtError(std::make_exception_ptr(error));
    });
}

void NotificationsState::listen() {
    m_notices.open();
}

void NotificationsState::takeAll() {
    m_entries.clear();
    // Entries are rebuilt from every held row in the query's order, so index i matches row i.
    m_entries.reserve(m_notices.rows().size());
    for (const DocumentSnapshot &document : m_notices.rows())
        m_entries.append(NotificationEntry::fromDocument(document));
    emit entriesReset();
}

void NotificationsState::takeSteps(const QList<DocumentChange> &changes) {
    // Only the changed notices are read again, however long the list is.
    for (const DocumentChange &change : changes) {
        // Steps apply in order, each against the list left by the step before: a modified notice
        // moving from 2 to 0 is removed at 2, then inserted at 0.
        if (change.type != DocumentChange::Type::added)
            m_entries.removeAt(change.oldIndex);
        if (change.type != DocumentChange::Type::removed)
            m_entries.insert(change.newIndex, NotificationEntry::fromDocument(change.document));
    }
    emit entriesStepped(changes);
}

QCoro::Task<> NotificationsState::markRead(QString id) {
    co_await guardThis(this);
    const DocumentReference notice =
        DocumentDatabase::instance().collection(NotificationsApi::kCollection).doc(id);
    // Only n_read is written; the other fields of the notice stay as they were.
    QCoro::Task<> updating = notice.update({{QStringLiteral("n_read"), true}});
    co_await std::move(updating);
    // A notice of an older page has no live query to show the change; reading it again is not part of
    // the tap, which goes on.
    vemora::toolkit::unawaited(m_notices.refreshHeld(id));
}

QCoro::Task<> NotificationsState::deleteAll() const {
    // The API's task is returned as it is, for the caller to await.
    return m_notificationsApi.deleteUserNotifications();
}
