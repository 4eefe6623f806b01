#pragma once

#include "app/toolkit/screen.h"

// The public room of one country, live, for every member of it.
class CountryChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    CountryChatScreen(QString roomId, QString roomName, QString countryCode, QWidget *parent = nullptr);

protected:
    void build() override;

private:
    QString m_roomId;
    QString m_roomName;
    QString m_countryCode;
};
