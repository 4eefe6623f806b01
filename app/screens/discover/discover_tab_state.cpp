/*
 * Holds the discover data and drives its loading. open() and refresh() read the dislikes, start
 * the first ascending and descending pages without waiting on them, and await the member count.
 * After that, scroll reports ask for further pages, one at a time. m_generation ties each page to
 * the refresh it was asked under, so a page that returns after a newer refresh is dropped at each
 * await. m_paging says whether a page may be asked for, and shownListChanged tells the tab each
 * time m_shown changes.
 */
#include "app/screens/discover/discover_tab_state.h"

#include "app/api/country_chat_api.h"
#include "app/constants/country_names.h"
#include "app/models/user_model.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"

#include <QDebug>

using namespace vemora::toolkit;

namespace {

constexpr char kGlobalCode[] = "GL";
constexpr char kIsActive[] = "is_active";

} // namespace

DiscoverTabState::DiscoverTabState(QObject *parent)
    : QObject(parent) {}

QCoro::Task<QList<DocumentSnapshot>> DiscoverTabState::readDislikes() {
    return m_dislikesApi.getDislikedUsers(false);
}

QCoro::Task<> DiscoverTabState::open() {
    co_await guardThis(this);
    QCoro::Task<> loading = loadAndCount();
    co_await std::move(loading);
    // Set only after the count is in, since morePagesMayCome weighs the members read against
    // m_total.
    m_listening = true;
    // The grid may have stood near its end, or had too few cards to scroll, before the count came.
    _scrollListener(m_lastPosition, m_lastMaximum);
    searchOnWhileNobodyShown();
}

QCoro::Task<> DiscoverTabState::refresh() {
    co_await guardThis(this);
    ++m_generation;
    // Whatever ended paging before (an empty page, a page in flight now dropped) ends with the refresh.
    m_paging = true;
    m_shown.reset();
    emit shownListChanged();
    QCoro::Task<> loading = loadAndCount();
    co_await std::move(loading);
}

QCoro::Task<> DiscoverTabState::loadAndCount() {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = readDislikes();
    QList<DocumentSnapshot> dislikes = co_await std::move(reading);
    UserModel::instance().checkUserMaxDistance();
    _loadUsers(std::move(dislikes));
    QCoro::Task<> counting = _countUsers();
    co_await std::move(counting);
}

void DiscoverTabState::_loadUsers(QList<DocumentSnapshot> dislikes) {
    // Not awaited, so loadAndCount goes on to the count while the first pages are read, and open()
    // may start listening before anybody is shown.
    unawaited(loadFirstPages(std::move(dislikes), m_generation));
}

QCoro::Task<> DiscoverTabState::loadFirstPages(QList<DocumentSnapshot> dislikes, int generation) {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> ascReading = m_usersApi.getAscUsers();
    QList<DocumentSnapshot> ascending = co_await std::move(ascReading);
    QCoro::Task<QList<DocumentSnapshot>> descReading = m_usersApi.getDescUsers();
    QList<DocumentSnapshot> descending = co_await std::move(descReading);
    if (generation != m_generation)
        co_return;
    m_ascendingEnded = ascending.size() < UsersApi::kFirstPageSize;
    m_descendingEnded = descending.size() < UsersApi::kFirstPageSize;
    // With both sides empty the shown list becomes an empty list, not none, so the tab shows its
    // empty view rather than loading.
    if (ascending.isEmpty() && descending.isEmpty()) {
        m_ascending.emplace();
        m_descending.emplace();
        m_shown.emplace();
        emit shownListChanged();
        co_return;
    }
    m_ascending = ascending;
    m_descending = descending;
    QCoro::Task<QList<DocumentSnapshot>> filtering = m_usersApi.filter(dislikes, ascending + descending);
    QList<DocumentSnapshot> shown = co_await std::move(filtering);
    if (generation != m_generation)
        co_return;
    m_shown = std::move(shown);
    emit shownListChanged();
    // Every member may have been filtered out as disliked; then the next page is asked for at
    // once.
    searchOnWhileNobodyShown();
}

QCoro::Task<> DiscoverTabState::_countUsers() {
    co_await guardThis(this);
    QCoro::Task<qint64> counting = m_usersApi.countUsers();
    // Into a local first: an assignment with the await on its right reads the member's object before
    // the await ends, and that object may be gone by then.
    const qint64 total = co_await std::move(counting);
    m_total = total;
}

void DiscoverTabState::_scrollListener(int position, int maximum) {
    m_lastPosition = position;
    m_lastMaximum = maximum;
    if (!m_listening)
        return;
    // Near the end means at least 80% of the way: with maximum 1000, positions 800 to 1000 ask and
    // 799 does not. A position past the maximum is ignored.
    if (!(position >= 0.8 * maximum) || position > maximum)
        return;
    if (!m_shown || m_shown->isEmpty())
        return;
    askForNextPage();
}

bool DiscoverTabState::morePagesMayCome() const {
    // With total 50 and 20 read on each side, 40 < 50, so paging may go on while either side is
    // not ended. Once both are ended, the count brings no more.
    return !(m_ascendingEnded && m_descendingEnded) && ascendingCount() + descendingCount() < m_total;
}

void DiscoverTabState::askForNextPage() {
    if (!m_listening || !m_paging || !morePagesMayCome())
        return;
    // Cleared here and set again only after a page lands or on refresh, so a second request while
    // one is in flight returns early.
    m_paging = false;
    qDebug().noquote() << "load more";
    // The empty view would say there is nobody while the search goes on.
    if (m_shown && m_shown->isEmpty()) {
        m_shown.reset();
        emit shownListChanged();
    }
    unawaited(loadNextPage(m_generation));
}

void DiscoverTabState::searchOnWhileNobodyShown() {
    if (m_shown && m_shown->isEmpty())
        askForNextPage();
}

QCoro::Task<> DiscoverTabState::loadNextPage(int generation) {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = readDislikes();
    const QList<DocumentSnapshot> dislikes = co_await std::move(reading);
    if (generation != m_generation)
        co_return;
    UserModel::instance().checkUserMaxDistance();
    // A side not read to its end holds its first page, after whose last member the next one starts.
    const bool ascending = !m_ascendingEnded;
    std::optional<QCoro::Task<QList<DocumentSnapshot>>> paging;
    if (ascending)
        paging.emplace(m_usersApi.getAscUsersNext(*m_ascending));
    else
        paging.emplace(m_usersApi.getDescUsersNext(*m_descending));
    const QList<DocumentSnapshot> page = co_await std::move(*paging);
    if (generation != m_generation)
        co_return;
    // A next page shorter than kNextPageSize ends its side, so the following call turns to the
    // descending side, or paging stops once both have ended.
    if (page.size() < UsersApi::kNextPageSize)
        (ascending ? m_ascendingEnded : m_descendingEnded) = true;
    (ascending ? *m_ascending : *m_descending) += page;
    QCoro::Task<QList<DocumentSnapshot>> filtering = m_usersApi.filter(dislikes, page);
    const QList<DocumentSnapshot> filtered = co_await std::move(filtering);
    if (generation != m_generation)
        co_return;
    if (!m_shown)
        m_shown.emplace();
    *m_shown += filtered;
    // The whole list is re-sorted, so new members can land among earlier ones, and the tab's
    // redraw then keeps only the unchanged prefix.
    m_usersApi.sortByDistance(*m_shown);
    m_paging = true;
    emit shownListChanged();
    searchOnWhileNobodyShown();
}

CountryRoomEntry DiscoverTabState::countryRoomEntry() {
    const QString country = UserModel::instance().user().userCountry;
    // Without a country the global room is used; a country whose code is unknown keeps its name
    // and title but takes the global code.
    if (country.isEmpty())
        return {QString::fromLatin1(kGlobalCode), QStringLiteral("Global"), QStringLiteral("Vemora Global")};
    return {countryNameToCode(country).value_or(QString::fromLatin1(kGlobalCode)), country,
            QStringLiteral("Vemora ") + country};
}

QCoro::Task<bool> DiscoverTabState::roomIsActive(CountryRoomEntry entry) {
    QCoro::Task<DocumentSnapshot> reading =
        CountryChatApi().getUserCountryRoom(entry.code, entry.countryName);
    const DocumentSnapshot room = co_await std::move(reading);
    // A missing room gives an empty QVariant, which is not a bool, so it counts as active.
    const QVariant active = room.exists() ? room.data().value(kIsActive) : QVariant();
    // Only a stored false closes a room: a value of another type, as a mistyped edit leaves, reads as
    // none.
    co_return active.metaType().id() != QMetaType::Bool || active.toBool();
}
