#include "app/screens/home_screen.h"

#include "app/models/user_model.h"
#include "app/screens/conversations/conversations_tab.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/home_screen_state.h"
#include "app/screens/home_tab_entry.h"
#include "app/screens/matches/matches_tab.h"
#include "app/screens/notifications/notifications_screen.h"
#include "app/screens/profile_tab/profile_tab.h"
#include "app/toolkit/messenger.h"
#include "app/toolkit/provider.h"
#include "app/toolkit/theme.h"
#include "app/widgets/notification_counter.h"
#include "app/widgets/svg_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

using namespace vemora::toolkit;

namespace {

// One tab of the bar, in the bar's order.
struct TabLook {
    const char *label;
    const char *icon;
    const char *selectedIcon;
    int side;
};

constexpr std::array<TabLook, HomeScreenState::kTabCount> kTabs{{
    {"discover", "search_icon", "search_icon", 27},
    {"friends", "people_icon", "people_2_icon", 23},
    {"notifications", "bell_icon", "bell_icon", 27},
    {"chats", "message_icon", "message_2_icon", 30},
    {"profile", "user_icon", "user_2_icon", 23},
}};

// The plain icon, or the icon under its count once there is one.
QWidget *withBadge(QWidget *icon, int count) {
    return count > 0 ? new NotificationCounter(icon, count) : icon;
}

} // namespace

HomeScreen::HomeScreen(QWidget *parent)
    : Screen(parent) {}

void HomeScreen::build() {
    m_state = new HomeScreenState(Provider::of<UserModel>(this), this);
    m_state->_getCurrentUserUpdates();
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_viewArea = new QVBoxLayout;
    m_viewArea->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_viewArea, 1);

    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(theme().onSurfaceAt(0.12).name(QColor::HexArgb)));
    column->addWidget(line);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("homeTabBar"));
    Messenger::keepClear(bar);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, theme().background);
    bar->setPalette(barPalette);
    auto *entries = new QHBoxLayout(bar);
    entries->setContentsMargins(4, 0, 4, 0);
    entries->setSpacing(0);
    for (int index = 0; index < HomeScreenState::kTabCount; ++index) {
        auto *entry = new HomeTabEntry(text(kTabs[index].label));
        connect(entry, &QAbstractButton::clicked, this, [this, index] { m_state->_onTappedNavBar(index); });
        entries->addWidget(entry);
        m_entries.append(entry);
    }
    column->addWidget(bar);

    connect(m_state, &HomeScreenState::tabSelected, this, &HomeScreen::redraw);
    connect(m_state, &HomeScreenState::badgesChanged, this, &HomeScreen::drawBar);
    setPage(shell, nullptr, Body::scrollsItself);
    redraw();
}

void HomeScreen::redraw() {
    m_state->openBadgeQueries();
    drawBar();
    const int selected = m_state->selectedTab();
    if (selected == m_viewTab)
        return;
    delete m_view;
    m_view = _showCurrentNavBar();
    m_viewTab = selected;
    m_viewArea->addWidget(m_view);
    m_view->show();
}

void HomeScreen::drawBar() {
    for (int index = 0; index < m_entries.size(); ++index) {
        HomeTabEntry *entry = m_entries.at(index);
        entry->setSelected(index == m_state->selectedTab());
        if (index == HomeScreenState::kNotificationsTab)
            entry->setIcon(_getNotificationCounter());
        else if (index == HomeScreenState::kChatsTab)
            entry->setIcon(_getConversationCounter());
        else
            entry->setIcon(tabIcon(index));
    }
}

QWidget *HomeScreen::_showCurrentNavBar() const {
    switch (m_state->selectedTab()) {
    case 1:
        return new MatchesTab;
    case HomeScreenState::kNotificationsTab:
        return new NotificationsScreen;
    case HomeScreenState::kChatsTab:
        return new ConversationsTab;
    case 4:
        return new ProfileTab;
    default:
        return new DiscoverTab;
    }
}

QWidget *HomeScreen::_getNotificationCounter() const {
    return withBadge(tabIcon(HomeScreenState::kNotificationsTab), m_state->unreadNotifications());
}

QWidget *HomeScreen::_getConversationCounter() const {
    return withBadge(tabIcon(HomeScreenState::kChatsTab), m_state->unreadConversations());
}

QWidget *HomeScreen::tabIcon(int index) const {
    const TabLook &tab = kTabs[index];
    const bool selected = index == m_state->selectedTab();
    SvgIconOptions options{.width = tab.side, .height = tab.side};
    if (selected)
        options.colour = theme().primary;
    return new SvgIcon(QString::fromLatin1(selected ? tab.selectedIcon : tab.icon), options);
}
