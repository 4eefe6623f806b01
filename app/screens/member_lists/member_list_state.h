#pragma once

#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One relation a member list pages through: the header title while it is shown, the key that names the
// other member in its documents, and its query of a page (the first, or the one after `lastDoc`).
struct MemberListSource {
    using PageQuery = std::function<QCoro::Task<QList<DocumentSnapshot>>(
        bool loadMore, std::optional<DocumentSnapshot> lastDoc)>;

    const char *headerTitle;
    const char *memberKey;
    PageQuery page;
};

// The relation documents loaded so far of one list, newest first.
struct PagedMemberList {
    // None until the first page has arrived.
    std::optional<QList<DocumentSnapshot>> documents;
    std::optional<DocumentSnapshot> lastDoc;
    bool hasMoreUsers = true;
    // Counts the reloads of page 1; a next page keeps the number it was asked for under.
    int generation = 0;
    // A next page is on its way; the same page is not asked for twice.
    bool loadingMore = false;

    qsizetype length() const { return documents ? documents->size() : 0; }
};

// The lists of a member list screen (two on the likes screen, one elsewhere) and which is shown.
class MemberListState : public QObject {
    Q_OBJECT
public:
    explicit MemberListState(QList<MemberListSource> sources, QObject *parent = nullptr);

    // Starts the first page of every list.
    void open();
    // On every change of the grid's scroll position, and after each layout of a grid too short to scroll
    // (as at its end): the exact end asks for the shown list's next page.
    void scrolled(int position, int maximum);
    // The likes screen's swap: the other list is shown, as loaded so far.
    void handleClick();
    // Page 1 of the shown list again; pages asked for before it are dropped, and paging starts again.
    void reloadFirstPage();
    // The document no longer names a member; it leaves its list.
    void removeDocument(int list, const QString &documentId);

    int shownIndex() const { return m_shown; }
    const PagedMemberList &list(int index) const { return m_lists.at(index); }
    const PagedMemberList &shown() const { return m_lists.at(m_shown); }
    const MemberListSource &shownSource() const { return m_sources.at(m_shown); }
    // The member named by document `index` of the shown list.
    QString memberIdAt(int index) const;

signals:
    // Documents were appended to `list`; the others kept their places.
    void pageAppended(int list);
    // `list` got new content, or lost a document.
    void listReplaced(int list);
    void shownListSwapped();

private:
    QCoro::Task<> loadFirstPage(int list);
    QCoro::Task<> _updateUserList(int list, int generation);

    QList<MemberListSource> m_sources;
    QList<PagedMemberList> m_lists;
    int m_shown = 0;
};
