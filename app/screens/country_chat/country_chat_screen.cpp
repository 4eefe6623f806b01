#include "app/screens/country_chat/country_chat_screen.h"

#include <QLabel>

CountryChatScreen::CountryChatScreen(QString roomId, QString roomName, QString countryCode, QWidget *parent)
    : Screen(parent)
    , m_roomId(std::move(roomId))
    , m_roomName(std::move(roomName))
    , m_countryCode(std::move(countryCode)) {}

void CountryChatScreen::build() {
    setPage(new QLabel(m_roomName));
}
