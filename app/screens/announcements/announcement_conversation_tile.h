#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppLocalizations;
class CustomBadge;

// What the announcement row knows while its list is shown: whether a post has come since the member
// last opened the channel here. It checks when it is made and again after the channel closes, and
// outlives the row's widget, which the list may build again at any time.
class AnnouncementConversationTileState : public QObject {
    Q_OBJECT
public:
    // `list` is where the channel is opened from, and what the state lives with.
    explicit AnnouncementConversationTileState(QWidget *list);

    // The latest check's result; none while it runs.
    std::optional<bool> hasNew() const { return m_hasNew; }
    // Stores the newest post's time as seen, opens the channel and checks again once it closes.
    void _handleTap();

signals:
    void hasNewChanged();

private:
    void _checkForNewAnnouncements();
    QCoro::Task<> check(quint64 ticket);
    QCoro::Task<> openChannel();

    QWidget *m_list;
    std::optional<bool> m_hasNew;
    quint64 m_ticket = 0;
    bool m_opening = false;
};

// The first row of the conversations list: the door to the announcement channel, with a "new" badge
// while the state says a post has come.
class AnnouncementConversationTile : public QWidget {
    Q_OBJECT
public:
    AnnouncementConversationTile(AnnouncementConversationTileState &state, const AppLocalizations &texts,
                                 QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showBadge();

    QPointer<AnnouncementConversationTileState> m_state;
    CustomBadge *m_badge;
};
