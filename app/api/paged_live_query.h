#pragma once

#include "app/api/joined_pages.h"
#include "app/platform/query.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

// A long list read newest first, page by page: a live query of the newest page, and older pages read
// when asked, joined into one list of rows (see JoinedPages). Pages asked for before a re-open are
// dropped when they arrive after it.
class PagedLiveQuery : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kLivePage = 50;
    static constexpr qint64 kOlderPage = 30;

    // `newestFirst` orders by `orderField` descending, without a limit; a failed older page is recorded
    // with `olderFailureReason`.
    PagedLiveQuery(Query newestFirst, const QString &orderField, QString olderFailureReason,
                   QObject *parent = nullptr);

    // Opens the live page anew, forgetting the rows; nothing is shown until its first result.
    void open();
    // Reads the next older page unless one is being read, the end was reached or nothing is shown yet.
    // A failure is recorded and leaves the rows as they were, ready to be asked again.
    QCoro::Task<> loadOlder();
    // Reads the document of `id` again when its row is after the live page, which no live query follows,
    // and shows what is stored (nothing, once deleted); its order field must be unchanged. A row of the
    // live page is left to it.
    QCoro::Task<> refreshHeld(QString id);

    const QList<DocumentSnapshot> &rows() const { return m_pages.rows(); }
    bool hasAnswered() const { return m_hasAnswered; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingOlder() const { return m_isLoadingOlder; }

signals:
    // The rows are new as a whole: the list was opened again, or its first result came.
    void reset();
    // The rows went from what they were to rows() by these steps.
    void stepped(const QList<DocumentChange> &changes);
    void failed(const engine::PlatformException &error);

private:
    void takeLive(const QList<DocumentSnapshot> &page, const QList<DocumentChange> &changes);

    Query m_newestFirst;
    QString m_olderFailureReason;
    JoinedPages m_pages;
    engine::EventSubscription m_live;
    bool m_hasAnswered = false;
    bool m_hasMore = true;
    bool m_isLoadingOlder = false;
    quint64 m_generation = 0;
};
