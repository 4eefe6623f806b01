#include "app/screens/matches/matches_tab.h"

#include "app/models/user_model.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/widgets/build_title.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"

#include <QVBoxLayout>

using namespace vemora::toolkit;

MatchesTabState::MatchesTabState(QObject *parent)
    : QObject(parent) {}

QCoro::Task<> MatchesTabState::open() {
    co_await guardThis(this);
    QCoro::Task<QList<DocumentSnapshot>> reading = m_matchesApi.getMatches();
    QList<DocumentSnapshot> matches = co_await std::move(reading);
    m_matches = std::move(matches);
    emit matchesChanged();
}

MatchesTab::MatchesTab(QWidget *parent)
    : Screen(parent)
    , m_state(new MatchesTabState(this)) {
    connect(m_state, &MatchesTabState::matchesChanged, this, &MatchesTab::redraw);
}

void MatchesTab::build() {
    auto *body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(0, 8, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(new BuildTitle("heart_icon", text("friends")));
    setPage(body, nullptr, Body::scrollsItself);
    redraw();
    unawaited(m_state->open());
}

void MatchesTab::redraw() {
    if (!m_column)
        return;
    delete m_content;
    m_grid = nullptr;
    m_content = _showMatches();
    m_column->addWidget(m_content, 1);
}

QWidget *MatchesTab::_showMatches() {
    const std::optional<QList<DocumentSnapshot>> &matches = m_state->matches();
    if (!matches)
        return new Processing(text("loading"));
    if (matches->isEmpty())
        return new NoData("heart_icon", text("no_friend"));
    m_grid = new UsersGrid(int(matches->size()), [this](int index) -> QWidget * {
        return new MemberCell(
            Provider::of<UserModel>(this), m_state->matches()->at(index).id(),
            {.pending = {},
             .pageLabel = QStringLiteral("matches"),
             .card = {},
             .onTap = [this](const User &user) { navigator().push(new ChatScreen(user)); },
             .onLongPress =
                 [this](const User &user) { navigator().push(new ProfileScreen(user, true, false)); },
             .onMissing = {}});
    });
    return m_grid;
}
