#pragma once

#include "app/screens/notifications/notification_entry.h"

#include <QColor>
#include <QWidget>

class NotificationAvatar;
class QLabel;

// One row of the notifications list: the sender's avatar, the title and the notice with its time, and
// while unread a tint and the "new" badge. A tap anywhere on it asks for the notice to be opened.
class NotificationTile : public QWidget {
    Q_OBJECT
public:
    // What every row takes from where the list stands.
    struct Look {
        QColor primary;
        QColor muted;
        QString newText;
    };

    NotificationTile(const NotificationEntry &entry, const Look &look, bool dividerAbove,
                     QWidget *parent = nullptr);

    // Shows the notice as it is now; the avatar is looked up again only for another sender.
    void setEntry(const NotificationEntry &entry);
    const NotificationEntry &entry() const { return m_entry; }
    void setDividerAbove(bool divider);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tapped(const NotificationEntry &entry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NotificationEntry m_entry;
    QColor m_primary;
    bool m_dividerAbove;
    NotificationAvatar *m_avatar;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_badge;
};
