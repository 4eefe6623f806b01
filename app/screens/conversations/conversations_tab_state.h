#pragma once

#include "app/api/conversations_api.h"
#include "app/api/paged_live_query.h"
#include "app/datas/user.h"
#include "app/platform/document_change.h"
#include "app/platform/document_reference.h"
#include "app/platform/document_snapshot.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class UserModel;

// The data and the logic of the conversations tab: the member's rows, newest first, the newest page
// live and older pages as the member scrolls on, and what opening one of them leads to. It holds no
// widget.
class ConversationsTabState : public QObject {
    Q_OBJECT
public:
    explicit ConversationsTabState(UserModel &users, QObject *parent = nullptr);

    // Opens the live page anew, forgetting the older pages; nothing is shown until its first result.
    void listen();
    // Whether the live page has answered since it was opened.
    bool hasAnswered() const { return m_rows.hasAnswered(); }
    const QList<DocumentSnapshot> &rows() const { return m_rows.rows(); }
    // Whether older rows may be left to read.
    bool hasOlder() const { return m_rows.hasMore(); }
    // Reads the page of rows after the last shown; see PagedLiveQuery::loadOlder.
    QCoro::Task<> loadOlder() { return m_rows.loadOlder(); }

    // What a tap on a row does before the chat opens: the row is marked read (a mark that cannot be
    // stored is recorded and passed over), then the other member is read. A member who no longer exists
    // (no document, or none that names them) has both copies of the chat and the row removed, and gives
    // none; a failing step fails the whole and removes nothing more.
    QCoro::Task<std::optional<User>> open(DocumentReference row, QString peerId);

signals:
    // The rows are new as a whole: the list was opened, or its first result came.
    void rowsReset();
    // The rows went to rows() by `changes`; `lastBefore` is the path of the row that was last before.
    void rowsStepped(const QList<DocumentChange> &changes, const QString &lastBefore);
    // The live page failed; the list waits for its next result rather than show a failure.
    void waiting();

private:
    void takeAll();
    void takeSteps(const QList<DocumentChange> &changes);
    QString lastPath() const;

    UserModel &m_users;
    ConversationsApi m_conversationsApi;
    PagedLiveQuery m_rows;
    QString m_lastPath;
};
