/*
 * Keeps one list of rows fed from two sources: a live subscription to the newest kLivePage
 * documents, and one-shot reads of older pages that start after the last row. JoinedPages merges
 * each result and returns the steps from the old rows to the new ones. Those steps go out as
 * stepped, while a re-open or the first live answer goes out as reset. m_generation counts the
 * opens, so an older page asked for before an open is dropped if it arrives after it. There must
 * be rows before loadOlder has anything to continue from.
 */
#include "app/api/paged_live_query.h"

#include "app/platform/crash_reporter.h"
#include "app/platform/document_reference.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

using namespace vemora::toolkit;

PagedLiveQuery::PagedLiveQuery(Query newestFirst, const QString &orderField, QString olderFailureReason,
                               QObject *parent)
    : QObject(parent)
    , m_newestFirst(std::move(newestFirst))
    , m_olderFailureReason(std::move(olderFailureReason))
    , m_pages(orderField, kLivePage) {}

void PagedLiveQuery::open() {
    // A loadOlder still waiting compares against this counter after its read and drops its page on
    // a mismatch.
    ++m_generation;
    m_hasAnswered = false;
    m_hasMore = true;
    m_isLoadingOlder = false;
    m_pages.clear();
    // The previous subscription stops before the new one takes its place, so its results no longer
    // feed the cleared pages.
    m_live.cancel();
    // Sent before subscribing, while hasAnswered is false, so views empty themselves until the
    // first live answer.
    emit reset();
    m_live = m_newestFirst.limit(kLivePage).snapshotChanges(
        [this](const QList<DocumentSnapshot> &page, const QList<DocumentChange> &changes) {
            takeLive(page, changes);
        },
        [this](const engine::PlatformException &error) { emit failed(error); });
}

void PagedLiveQuery::takeLive(const QList<DocumentSnapshot> &page, const QList<DocumentChange> &changes) {
    const QList<DocumentChange> steps = m_pages.takeLive(page, changes);
    // A page shorter than the limit is everything there is.
    if (page.size() < kLivePage)
        m_hasMore = false;
    // The first live answer replaces the empty list as a whole, so its steps are not sent. Later
    // answers send their steps only when there are any.
    if (!m_hasAnswered) {
        m_hasAnswered = true;
        emit reset();
    } else if (!steps.isEmpty()) {
        emit stepped(steps);
    }
}

QCoro::Task<> PagedLiveQuery::loadOlder() {
    co_await guardThis(this);
    // Returns without reading when a read is already running, the end was reached, or there is no
    // last row to start after.
    if (m_isLoadingOlder || !m_hasMore || rows().isEmpty())
        co_return;
    // Taken before the wait and compared after it to tell whether open ran in between.
    const quint64 generation = m_generation;
    m_isLoadingOlder = true;
    try {
        QCoro::Task<QList<DocumentSnapshot>> reading =
            m_newestFirst.startAfterDocument(rows().last()).limit(kOlderPage).get();
        const QList<DocumentSnapshot> page = co_await std::move(reading);
        if (generation != m_generation)
            co_return;
        m_isLoadingOlder = false;
        // A short page ends the list. With kOlderPage 30, a page of 29 sets hasMore to false; a
        // full page of 30 keeps it true, even if the next read then comes back empty.
        m_hasMore = page.size() >= kOlderPage;
        const QList<DocumentChange> steps = m_pages.appendOlder(page);
        if (!steps.isEmpty())
            emit stepped(steps);
    } catch (const ContextClosed &) {
        // Ends on ContextClosed without touching any member.
        co_return;
    } catch (const std::exception &error) {
        // The flag is cleared only for the current generation; after a re-open it belongs to the
        // new list.
        if (generation == m_generation)
            m_isLoadingOlder = false;
        // Recorded without waiting, under the reason given at construction. The rows and hasMore
        // stay as they were, so the same page can be asked for again.
        unawaited(CrashReporter::instance().recordError(QString::fromUtf8(error.what()), QString(),
                                                        m_olderFailureReason, false));
    }
}

QCoro::Task<> PagedLiveQuery::refreshHeld(QString id) {
    co_await guardThis(this);
    // Returns untouched for an id that JoinedPages does not hold outside the live page.
    const std::optional<DocumentSnapshot> held = m_pages.held(id);
    if (!held)
        co_return;
    QCoro::Task<DocumentSnapshot> reading = held->reference().get();
    const DocumentSnapshot stored = co_await std::move(reading);
    // JoinedPages sets the stored version against its row and returns the steps between them.
    const QList<DocumentChange> steps = m_pages.refreshHeld(stored);
    if (!steps.isEmpty())
        emit stepped(steps);
}
