#pragma once

#include "app/platform/document_change.h"
#include "app/platform/document_reference.h"
#include "app/screens/conversations/conversations_tab_state.h"
#include "app/toolkit/context_widget.h"

#include <QCoroTask>
#include <QList>

class AnnouncementConversationTileState;
class QStackedLayout;

namespace vemora::toolkit {
class LazyList;
}

// The member's conversations, newest first, the newest live and older ones read as the member scrolls
// on, under the announcement channel's row. A tap marks the conversation read and opens the chat with
// the other member, or removes the conversation when that member no longer exists.
class ConversationsTab : public vemora::toolkit::ContextWidget {
    Q_OBJECT
public:
    explicit ConversationsTab(QWidget *parent = nullptr);

    // Made when the tab is first shown.
    ConversationsTabState *state() const { return m_state; }

protected:
    void build() override;

private:
    void showRows();
    void followRows(const QList<DocumentChange> &changes, const QString &lastBefore);
    QWidget *entry(int index);
    QCoro::Task<> openConversation(DocumentReference row, QString peerId);

    ConversationsTabState *m_state = nullptr;
    QStackedLayout *m_pages = nullptr;
    vemora::toolkit::LazyList *m_list = nullptr;
    AnnouncementConversationTileState *m_tile = nullptr;
};
