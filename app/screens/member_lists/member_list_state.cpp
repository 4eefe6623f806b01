/*
 * Keeps one paged list of relation documents per source, plus which list is shown, and loads their
 * pages in coroutines that are started and left unawaited. open reads page 1 of every list.
 * scrolled, at the exact end, asks for the next page of the shown list and tags the request with
 * that list's generation. reloadFirstPage raises the generation, so a next page still in flight is
 * dropped when it lands. Views follow the changes through listReplaced, pageAppended and
 * shownListSwapped.
 */
#include "app/screens/member_lists/member_list_state.h"

#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QDebug>

using namespace vemora::toolkit;

MemberListState::MemberListState(QList<MemberListSource> sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_lists(m_sources.size()) {}

void MemberListState::open() {
    for (int list = 0; list < m_lists.size(); ++list)
        unawaited(loadFirstPage(list));
}

void MemberListState::reloadFirstPage() {
    // A raised generation makes any next page already asked for discard itself on arrival, and
    // clearing loadingMore lets a next page be asked for right after the reload.
    ++m_lists[m_shown].generation;
    m_lists[m_shown].loadingMore = false;
    unawaited(loadFirstPage(m_shown));
}

QCoro::Task<> MemberListState::loadFirstPage(int list) {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_sources.at(list).page(false, std::nullopt);
    QList<DocumentSnapshot> page = co_await std::move(reading);
    PagedMemberList &target = m_lists[list];
    if (!page.isEmpty())
        target.lastDoc = page.last();
    target.documents = std::move(page);
    // Page 1 again means the pages after it may be read again, even after the end had been reached.
    target.hasMoreUsers = true;
    emit listReplaced(list);
}

void MemberListState::scrolled(int position, int maximum) {
    // Only the exact end counts: 480 of 500 does nothing, while 500 of 500 asks for a page.
    if (position != maximum)
        return;
    const PagedMemberList &list = shown();
    if (!list.hasMoreUsers) {
        qDebug().noquote() << "No more users";
        return;
    }
    if (list.loadingMore)
        return;
    m_lists[m_shown].loadingMore = true;
    // The generation is captured now, so if a reload moves it from 0 to 1 before this page lands,
    // the page compares 0 with 1 and is dropped.
    unawaited(_updateUserList(m_shown, list.generation));
}

QCoro::Task<> MemberListState::_updateUserList(int list, int generation) {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_sources.at(list).page(true, m_lists.at(list).lastDoc);
    QList<DocumentSnapshot> page;
    try {
        page = co_await std::move(reading);
    } catch (const ContextClosed &) {
        throw;
    } catch (...) {
        // A failed page leaves the list as it was, ready to be asked again.
        m_lists[list].loadingMore = false;
        throw;
    }
    qDebug().noquote() << "load more users: " + QString::number(page.size());
    PagedMemberList &target = m_lists[list];
    target.loadingMore = false;
    // The page was asked for before a reload of page 1, so it is thrown away.
    if (generation != target.generation)
        co_return;
    if (page.isEmpty()) {
        // An empty page marks the end; from then on scrolled only logs, until page 1 is read
        // again.
        target.hasMoreUsers = false;
        co_return;
    }
    // A next page can land before page 1 has arrived, which leaves documents unset.
    if (!target.documents)
        target.documents.emplace();
    *target.documents += page;
    target.lastDoc = page.last();
    emit pageAppended(list);
}

void MemberListState::handleClick() {
    // Cycles through the lists: with two it goes 0, 1, 0; with one it stays at 0.
    m_shown = (m_shown + 1) % int(m_lists.size());
    emit shownListSwapped();
}

void MemberListState::removeDocument(int list, const QString &documentId) {
    PagedMemberList &target = m_lists[list];
    if (!target.documents)
        return;
    // listReplaced is emitted only when at least one document matched.
    if (target.documents->removeIf([&](const DocumentSnapshot &doc) { return doc.id() == documentId; }) > 0)
        emit listReplaced(list);
}

QString MemberListState::memberIdAt(int index) const {
    // index must lie within the shown list's loaded documents, and those documents must exist.
    return shown().documents->at(index).data().value(shownSource().memberKey).toString();
}
