/*
 * Draws the discover tab from its state object, and each change of the shown list leads to redraw.
 * Redraw either extends the existing grid in place or replaces the content with a loading view, an
 * empty view or a new pull-to-refresh grid. Grid cell 0 is the country-room tile and cell i shows
 * member i-1 of the shown list, so every count and index handed to the grid is one past the
 * list's. Scroll reports from the grid go back to the state to ask for more pages, and the pull
 * starts its refresh.
 */
#include "app/screens/discover/discover_tab.h"

#include "app/models/user_model.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/country_chat/country_chat_screen.h"
#include "app/screens/country_chat/country_chat_tile.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/pull_to_refresh.h"
#include "app/toolkit/theme.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

DiscoverTab::DiscoverTab(QWidget *parent)
    : Screen(parent)
    , m_state(new DiscoverTabState(this)) {
    connect(m_state, &DiscoverTabState::shownListChanged, this, &DiscoverTab::redraw);
}

void DiscoverTab::build() {
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    setPage(body, nullptr, Body::scrollsItself);
    redraw();
    unawaited(m_state->open());
}

void DiscoverTab::redraw() {
    // Changes that arrive before build() has made the body are drawn by the redraw that build()
    // makes.
    if (!m_body)
        return;
    // A page appended to the shown list keeps the grid and its place; the cells from the first member
    // who moved on are drawn again, those before keep what they show.
    const std::optional<QList<DocumentSnapshot>> &shown = m_state->shownList();
    if (m_grid && shown && !shown->isEmpty()) {
        qsizetype kept = 0;
        // For example, drawn ids a,b,c and shown a,b,c,d,e give kept 3, so replaceFrom(4, 6): cell
        // 0 is the room tile, cells 1 to 3 stay, and 6 is the new cell count. A re-sort by
        // distance that moves an earlier member shortens kept.
        while (kept < shown->size() && kept < m_drawnIds.size() && shown->at(kept).id() == m_drawnIds[kept])
            ++kept;
        m_grid->replaceFrom(int(kept) + 1, int(shown->size()) + 1);
        rememberDrawn();
        return;
    }
    // The old content may be handling the event that led here (the pull that refreshes).
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Cleared before _showUsers, which sets it again only when it builds a grid, so an empty or
    // absent list leaves no grid.
    m_grid = nullptr;
    m_content = _showUsers();
    m_body->addWidget(m_content);
    rememberDrawn();
}

void DiscoverTab::rememberDrawn() {
    m_drawnIds.clear();
    if (const std::optional<QList<DocumentSnapshot>> &shown = m_state->shownList()) {
        m_drawnIds.reserve(shown->size());
        for (const DocumentSnapshot &member : *shown)
            m_drawnIds.append(member.id());
    }
}

QWidget *DiscoverTab::_showUsers() {
    const std::optional<QList<DocumentSnapshot>> &shown = m_state->shownList();
    if (!shown)
        return new Processing(text("loading"));
    if (shown->isEmpty())
        return new NoData("heart_icon", text("no_friend"));
    m_grid = new UsersGrid(int(shown->size()) + 1, [this](int index) {
        return index == 0 ? _buildCountryChatTile() : memberCell(index);
    });
    connect(m_grid, &UsersGrid::positionChanged, m_state, &DiscoverTabState::_scrollListener);
    // A grid that cannot scroll stands at its end.
    connect(m_grid, &UsersGrid::fitsInView, m_state, [state = m_state] { state->_scrollListener(0, 0); });
    auto *pull = new PullToRefresh(m_grid, [this] { return m_state->refresh(); });
    pull->setColours(theme().primary, Qt::white);
    pull->setStrokeWidth(2.5);
    return pull;
}

QWidget *DiscoverTab::_buildCountryChatTile() {
    CountryRoomEntry entry = DiscoverTabState::countryRoomEntry();
    return new CountryChatTile(entry.code, entry.title, [this, entry] { unawaited(openCountryRoom(entry)); });
}

QCoro::Task<> DiscoverTab::openCountryRoom(CountryRoomEntry entry) {
    co_await guardThis(this);
    QCoro::Task<bool> checking = DiscoverTabState::roomIsActive(entry);
    const bool active = co_await std::move(checking);
    // An inactive room leaves the tap without effect.
    if (active)
        navigator().push(new CountryChatScreen(entry.code, entry.title, entry.code));
}

QWidget *DiscoverTab::memberCell(int index) {
    // The look gives square corners with no margin or padding, so the cells fill the grid edge to
    // edge.
    const DocumentSnapshot &member = m_state->shownList()->at(index - 1);
    return new MemberCell(
        Provider::of<UserModel>(this), member.id(),
        {.pending = {.shape = CornerShape::square(), .margin = {}},
         .pageLabel = QStringLiteral("matches"),
         .card = {.cardPadding = {}, .cardShape = CornerShape::square()},
         .onTap = [this](const User &user) { navigator().push(new ProfileScreen(user, true, false)); },
         .onLongPress = [this](const User &user) { navigator().push(new ChatScreen(user)); },
         .onMissing = {}});
}
