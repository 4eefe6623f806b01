#include "app/screens/country_chat/country_chat_tile.h"

CountryChatTile::CountryChatTile(QString countryCode, QString roomName, std::function<void()> onTap,
                                 QWidget *parent)
    : QWidget(parent)
    , m_countryCode(std::move(countryCode))
    , m_roomName(std::move(roomName))
    , m_onTap(std::move(onTap)) {}
