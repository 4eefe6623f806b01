#pragma once

#include "app/api/dislikes_api.h"
#include "app/api/users_api.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What the discover tab's first cell opens: the public room of the member's country.
struct CountryRoomEntry {
    QString code;
    // The country the room is made for when it does not exist yet.
    QString countryName;
    QString title;
};

// The discover tab's data: the pages read on either side of the member's place, the members shown, the
// number of members there are, and whether a further page may be asked for. Pages are read from the
// ascending side until it has no more, then from the descending side; while nobody is shown, page
// after page is read (the loading view showing meanwhile) until somebody is or every side is read.
class DiscoverTabState : public QObject {
    Q_OBJECT
public:
    explicit DiscoverTabState(QObject *parent = nullptr);

    // The opening: the dislikes, the distance check, the first pages and the count, then paging.
    QCoro::Task<> open();
    // The member pulled the grid down: loading again, and paging on again. Pages asked for before it are
    // dropped when they arrive.
    QCoro::Task<> refresh();
    // On every change of the grid's scroll position, and after each layout of a grid too short to
    // scroll (as at its end); asks for the next page when the member is near the end and there are more
    // members than read.
    void _scrollListener(int position, int maximum);

    const std::optional<QList<DocumentSnapshot>> &shownList() const { return m_shown; }
    qsizetype ascendingCount() const { return m_ascending ? m_ascending->size() : 0; }
    qsizetype descendingCount() const { return m_descending ? m_descending->size() : 0; }
    qint64 total() const { return m_total; }
    // Whether a further page may be asked for: none is on its way, and some side may hold more.
    bool isPaging() const { return m_paging && morePagesMayCome(); }
    // Whether the scroll listener has been added (the count was read at opening).
    bool isListening() const { return m_listening; }

    // The first cell, from the signed-in member's country.
    static CountryRoomEntry countryRoomEntry();
    // Reads (or makes) the room; whether it is open to enter. A room without `is_active` is.
    static QCoro::Task<bool> roomIsActive(CountryRoomEntry entry);

signals:
    // The shown list was replaced, emptied, set to none or grew.
    void shownListChanged();

private:
    QCoro::Task<QList<DocumentSnapshot>> readDislikes();
    // The dislikes, the distance check, the first pages started and the count awaited.
    QCoro::Task<> loadAndCount();
    void _loadUsers(QList<DocumentSnapshot> dislikes);
    QCoro::Task<> loadFirstPages(QList<DocumentSnapshot> dislikes, int generation);
    QCoro::Task<> _countUsers();
    QCoro::Task<> loadNextPage(int generation);
    // Fewer read than counted, and a side not yet read to its end.
    bool morePagesMayCome() const;
    void askForNextPage();
    // With nobody shown there is no grid to say that it has room: the next page is asked for here.
    void searchOnWhileNobodyShown();

    DislikesApi m_dislikesApi;
    UsersApi m_usersApi;
    std::optional<QList<DocumentSnapshot>> m_ascending;
    std::optional<QList<DocumentSnapshot>> m_descending;
    std::optional<QList<DocumentSnapshot>> m_shown;
    qint64 m_total = 0;
    // No page is on its way, and none failed.
    bool m_paging = true;
    // A side whose last page came back short has no more members.
    bool m_ascendingEnded = false;
    bool m_descendingEnded = false;
    bool m_listening = false;
    // Where the grid last stood, for the check when listening starts.
    int m_lastPosition = 0;
    int m_lastMaximum = 0;
    // Counts the refreshes; a page keeps the number it was asked for under.
    int m_generation = 0;
};
