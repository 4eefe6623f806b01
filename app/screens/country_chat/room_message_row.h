#pragma once

#include "app/screens/country_chat/room_message.h"

#include <QColor>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

// The colours of the room's rows, taken from the theme once.
struct RoomRowLook {
    QColor primary;
    QColor onSurface;
    QColor paleSurface;
    QColor grey;
};

// One message: the sender's avatar beside their name, the text in a bubble and how long ago it was
// sent. A press held on the row asks for its actions; a tap on the avatar for the sender's profile.
class RoomMessageRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPress = 500; // milliseconds

    RoomMessageRow(const RoomMessage &message, bool mine, const QDateTime &sentAt, const RoomRowLook &look,
                   QWidget *parent = nullptr);

    QWidget *avatar() const { return m_avatar; }

signals:
    void avatarTapped();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QWidget *m_avatar;
    QTimer m_hold;
};

// What shows instead of a message from a member in a block relationship with the member; it reacts to
// nothing.
class HiddenMessageRow : public QWidget {
    Q_OBJECT
public:
    static constexpr char kText[] = "Message from blocked user hidden";

    explicit HiddenMessageRow(const RoomRowLook &look, QWidget *parent = nullptr);
};
