#include "app/screens/conversations/conversations_tab.h"

#include "app/dialogs/under_progress_dialog.h"
#include "app/models/user_model.h"
#include "app/screens/announcements/announcement_conversation_tile.h"
#include "app/screens/chat/chat_screen.h"
#include "app/screens/conversations/conversation_entry.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/document_cell_steps.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/widgets/build_title.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace vemora::toolkit;

namespace {

constexpr int kDivider = 10;

enum Page { loadingPage, emptyPage, listPage };

// An entry with the divider under it, unless it is the last.
QWidget *spaced(QWidget *entry, bool last) {
    auto *cell = new QWidget;
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, last ? 0 : kDivider);
    layout->addWidget(entry);
    return cell;
}

} // namespace

ConversationsTab::ConversationsTab(QWidget *parent)
    : ContextWidget(parent) {}

void ConversationsTab::build() {
    m_state = new ConversationsTabState(Provider::of<UserModel>(this), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BuildTitle(QStringLiteral("message_icon"), text("conversations")));

    m_list = new LazyList(80);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setCellBuilder([this](int index) { return spaced(entry(index), index == m_list->count() - 1); });
    m_pages = new QStackedLayout;
    // In place before its pages, so that they are made children of the tab, never windows of their own.
    column->addLayout(m_pages, 1);
    m_pages->insertWidget(loadingPage, new Processing(text("loading")));
    m_pages->insertWidget(emptyPage, new NoData(QStringLiteral("message_icon"), text("no_conversation")));
    m_pages->insertWidget(listPage, m_list);
    m_pages->setCurrentIndex(loadingPage);

    connect(m_state, &ConversationsTabState::rowsReset, this, &ConversationsTab::showRows);
    connect(m_state, &ConversationsTabState::rowsStepped, this, &ConversationsTab::followRows);
    connect(m_state, &ConversationsTabState::waiting, this,
            [this] { m_pages->setCurrentIndex(loadingPage); });
    // The older rows are read at the end of the list, or at once when the first page cannot scroll.
    const auto loadOlder = [state = m_state] { unawaited(state->loadOlder()); };
    connect(m_list, &LazyList::reachedEnd, m_state, loadOlder);
    connect(m_list, &LazyList::fitsInView, m_state, loadOlder);
    m_state->listen();
}

void ConversationsTab::showRows() {
    const qsizetype count = m_state->rows().size();
    if (!m_state->hasAnswered() || count == 0) {
        m_pages->setCurrentIndex(m_state->hasAnswered() ? emptyPage : loadingPage);
        m_list->setCount(0);
        return;
    }
    m_pages->setCurrentIndex(listPage);
    m_list->setCount(int(count) + 1);
    m_list->reload();
}

void ConversationsTab::followRows(const QList<DocumentChange> &changes, const QString &lastBefore) {
    const QList<DocumentSnapshot> &rows = m_state->rows();
    // From the empty view (or the waiting one) the list is shown whole.
    if (rows.isEmpty() || m_list->count() == 0) {
        showRows();
        return;
    }
    m_pages->setCurrentIndex(listPage);
    // A list already shown builds only what changed; the conversations follow the announcement row.
    QList<CellStep> steps = cellSteps(changes, 1);
    if (rows.last().path() != lastBefore) {
        // Only the last entry goes without the divider: the new last one is built again, and so is the
        // one that was last when rows came after it (one that moved was built again already).
        const auto last = rows.size();
        steps.append({.removedAt = int(last), .insertedAt = int(last)});
        for (qsizetype index = last - 2; index >= std::max<qsizetype>(0, last - 2 - changes.size());
             --index) {
            if (rows[index].path() == lastBefore) {
                steps.append({.removedAt = int(index) + 1, .insertedAt = int(index) + 1});
                break;
            }
        }
    }
    m_list->applySteps(steps);
}

QWidget *ConversationsTab::entry(int index) {
    if (index == 0) {
        // Made when the list first shows the announcement row; it keeps its result while the list
        // builds the row again.
        if (!m_tile)
            m_tile = new AnnouncementConversationTileState(this);
        return new AnnouncementConversationTile(*m_tile, texts());
    }
    const ConversationRow row = ConversationRow::from(m_state->rows().at(index - 1));
    auto *conversation = new ConversationEntry(row, texts());
    connect(conversation, &ConversationEntry::tapped, this,
            [this, document = row.document, peerId = row.peerId] {
                unawaited(openConversation(document, peerId));
            });
    return conversation;
}

QCoro::Task<> ConversationsTab::openConversation(DocumentReference row, QString peerId) {
    co_await guardThis(this);
    QCoro::Task<std::optional<User>> preparing = underProgressDialog(this, m_state->open(row, peerId));
    const std::optional<User> peer = co_await std::move(preparing);
    if (peer)
        Navigator::of(this).push(new ChatScreen(*peer));
}
