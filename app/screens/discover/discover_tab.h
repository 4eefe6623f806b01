#pragma once

#include "app/screens/discover/discover_tab_state.h"
#include "app/toolkit/screen.h"

#include <QPointer>
#include <QStringList>

class QVBoxLayout;
#include "app/screens/discover/users_grid.h"

// Tab 0 of the home shell: the nearest members in a grid that pages as it scrolls and refreshes when
// pulled, led by the door to the member's country room. A tap on a card opens the member's profile, a
// long press a chat with the member.
class DiscoverTab : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit DiscoverTab(QWidget *parent = nullptr);

    DiscoverTabState &state() { return *m_state; }
    // The grid while members are shown; nullptr otherwise.
    UsersGrid *grid() const { return m_grid; }

protected:
    void build() override;

private:
    // The content for the present state: the loading view, the empty view or the grid.
    QWidget *_showUsers();
    QWidget *_buildCountryChatTile();
    QWidget *memberCell(int index);
    void redraw();
    // Notes the members the grid shows now, in their order.
    void rememberDrawn();
    QCoro::Task<> openCountryRoom(CountryRoomEntry entry);

    DiscoverTabState *m_state;
    QVBoxLayout *m_body = nullptr;
    QPointer<QWidget> m_content;
    QPointer<UsersGrid> m_grid;
    QStringList m_drawnIds;
};
