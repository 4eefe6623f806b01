#pragma once

#include "app/datas/user.h"
#include "app/toolkit/screen.h"

// The conversation between the signed-in member and one other member, the peer.
class ChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit ChatScreen(User peer, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    User m_peer;
};
