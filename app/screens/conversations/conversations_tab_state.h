#pragma once

#include "app/api/conversations_api.h"
#include "app/datas/user.h"
#include "app/platform/document_change.h"
#include "app/platform/document_reference.h"
#include "app/platform/document_snapshot.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class UserModel;

// The data and the logic of the conversations tab: the member's rows, newest first and live, and what
// opening one of them leads to. It holds no widget.
class ConversationsTabState : public QObject {
    Q_OBJECT
public:
    explicit ConversationsTabState(UserModel &users, QObject *parent = nullptr);

    // Opens the live list of rows.
    void listen();
    const QList<DocumentSnapshot> &rows() const { return m_rows; }

    // What a tap on a row does before the chat opens: the row is marked read (a mark that cannot be
    // stored is recorded and passed over), then the other member is read. A member who no longer exists
    // (no document, or none that names them) has both copies of the chat and the row removed, and gives
    // none; a failing step fails the whole and removes nothing more.
    QCoro::Task<std::optional<User>> open(DocumentReference row, QString peerId);

signals:
    // The rows went to rows() by `changes`; `lastBefore` is the path of the row that was last before.
    void rowsChanged(const QList<DocumentChange> &changes, const QString &lastBefore);
    // The live list failed; the list waits for its next result rather than show a failure.
    void waiting();

private:
    UserModel &m_users;
    ConversationsApi m_conversationsApi;
    engine::EventSubscription m_subscription;
    QList<DocumentSnapshot> m_rows;
};
