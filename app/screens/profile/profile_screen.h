#pragma once

#include "app/datas/user.h"
#include "app/toolkit/screen.h"

// One member's profile: their pictures and details, and what the signed-in member does about them.
class ProfileScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    ProfileScreen(User user, bool showActionButtons, bool hideChatButton, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    User m_user;
    bool m_showActionButtons;
    bool m_hideChatButton;
};
