#pragma once

#include "app/api/conversations_api.h"
#include "app/platform/document_change.h"
#include "app/platform/document_snapshot.h"
#include "app/toolkit/context_widget.h"
#include "engine/event_channel.h"

#include <QCoroTask>
#include <QList>

class AnnouncementConversationTileState;
class QStackedLayout;

namespace vemora::toolkit {
class LazyList;
}

// The member's conversations, newest first and live, under the announcement channel's row. A tap marks
// the conversation read and opens the chat with the other member, or removes the conversation when
// that member no longer exists.
class ConversationsTab : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ConversationsTab(QWidget *parent = nullptr);

protected:
    void build() override;

private:
    void showRows(const QList<DocumentSnapshot> &rows, const QList<DocumentChange> &changes);
    QWidget *entry(int index);
    QCoro::Task<> openConversation(DocumentReference row, QString peerId);

    ConversationsApi m_conversationsApi;
    engine::EventSubscription m_subscription;
    QList<DocumentSnapshot> m_rows;
    QStackedLayout *m_pages = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
    AnnouncementConversationTileState *m_tile = nullptr;
};
