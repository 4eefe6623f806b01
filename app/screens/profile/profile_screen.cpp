#include "app/screens/profile/profile_screen.h"

#include <QLabel>

ProfileScreen::ProfileScreen(User user, bool showActionButtons, bool hideChatButton, QWidget *parent)
    : Screen(parent)
    , m_user(std::move(user))
    , m_showActionButtons(showActionButtons)
    , m_hideChatButton(hideChatButton) {}

void ProfileScreen::build() {
    setPage(new QLabel(m_user.userFullname));
}
