#include "app/screens/chat/chat_screen.h"

#include <QLabel>

ChatScreen::ChatScreen(User peer, QWidget *parent)
    : Screen(parent)
    , m_peer(std::move(peer)) {}

void ChatScreen::build() {
    setPage(new QLabel(m_peer.userFullname));
}
