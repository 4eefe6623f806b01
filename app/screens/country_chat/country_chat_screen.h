#pragma once

#include "app/screens/country_chat/country_chat_screen_state.h"
#include "app/screens/country_chat/room_message_row.h"
#include "app/toolkit/core/clock.h"
#include "app/toolkit/route.h"
#include "app/toolkit/screen.h"

#include <QCoroTask>

#include <optional>

class QStackedLayout;
class RoomComposer;
class RoomMessageList;

// The public room of one country, live, for every member of it: the newest messages at the bottom,
// older ones as the member scrolls up, and the composer under them.
class CountryChatScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    static constexpr char kLostText[] = "Connection lost. Messages will reload automatically.";

    CountryChatScreen(QString roomId, QString roomName, QString countryCode, QWidget *parent = nullptr);
    // The same, with the time that its automatic re-opening waits on.
    CountryChatScreen(QString roomId, QString roomName, QString countryCode, vemora::toolkit::Clock &clock,
                      QWidget *parent = nullptr);

    CountryChatScreenState &state() { return *m_state; }
    RoomMessageList *messageList() const { return m_list; }
    RoomComposer *composer() const { return m_composer; }

protected:
    void build() override;

private:
    QWidget *banner() const;
    QWidget *lostView();
    QWidget *emptyRoom();
    QWidget *_buildMessageItem(int index);
    void showInformation();
    void scheduleRedraw();
    void _showMessages();
    void onScrolled();
    void openActions(const RoomMessage &message);
    QCoro::Task<> _onAvatarTap(QString senderId);
    QCoro::Task<> _reportMessage(QString messageId, QString senderId);
    void copyText(const QString &text);
    void submit();
    QCoro::Task<> _sendMessage();

    QString m_roomName;
    CountryChatScreenState *m_state;
    RoomRowLook m_look;
    QStackedLayout *m_pages = nullptr;
    RoomMessageList *m_list = nullptr;
    RoomComposer *m_composer = nullptr;
    vemora::toolkit::RouteHandle m_sheet;
    bool m_redrawPending = false;
    // What the list showed at its last drawing: the state's reshapes then, and its message rows.
    std::optional<quint64> m_drawnReshapes;
    int m_drawnRows = 0;
};
