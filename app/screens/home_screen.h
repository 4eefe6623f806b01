#pragma once

#include "app/toolkit/screen.h"

#include <QList>

class HomeScreenState;
class HomeTabEntry;
class QVBoxLayout;

// The signed-in member's shell: the view of the selected tab over a bar of five tabs, two of them with
// a live badge. Only the selected tab exists; a tab that is left is closed and built anew when it is
// selected again.
class HomeScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);

    HomeScreenState &state() const { return *m_state; }
    // The view of the selected tab.
    QWidget *currentTab() const { return m_view; }

protected:
    void build() override;

private:
    // The bar for the current selection, its badge queries opened anew, and the selected tab's view.
    void redraw();
    void drawBar();
    QWidget *_showCurrentNavBar() const;
    QWidget *_getNotificationCounter() const;
    QWidget *_getConversationCounter() const;
    // The entry's icon for the current selection, in the primary colour when its tab is selected.
    QWidget *tabIcon(int index) const;

    HomeScreenState *m_state = nullptr;
    QVBoxLayout *m_viewArea = nullptr;
    QWidget *m_view = nullptr;
    int m_viewTab = -1;
    QList<HomeTabEntry *> m_entries;
};
