#pragma once

#include <QWidget>

#include <functional>

// The discover grid's first cell: the door to the public room of the member's country.
class CountryChatTile : public QWidget {
    Q_OBJECT
public:
    CountryChatTile(QString countryCode, QString roomName, std::function<void()> onTap,
                    QWidget *parent = nullptr);

private:
    QString m_countryCode;
    QString m_roomName;
    std::function<void()> m_onTap;
};
