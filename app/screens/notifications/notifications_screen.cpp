/*
 * Shows the member's notices on a stacked widget with a loading page, an empty page and a list
 * page; the list builds one NotificationTile per visible row from NotificationsState's entries.
 * The state's reset signal rebuilds the whole list, and its step signal replays the changes on the
 * built cells and refreshes the tiles that stayed. build creates the pages and starts listening. A
 * tap marks the notice read and then hands it to AppNotifications; the bin asks for confirmation
 * and deletes every notice behind a progress dialog.
 */
#include "app/screens/notifications/notifications_screen.h"

#include "app/dialogs/dialogs.h"
#include "app/dialogs/under_progress_dialog.h"
#include "app/screens/notifications/notifications_state.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/document_cell_steps.h"
#include "app/toolkit/lazy_list.h"
#include "app/toolkit/svg_icon_renderer.h"
#include "app/toolkit/theme.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/no_data.h"
#include "app/widgets/own_route.h"
#include "app/widgets/processing.h"

#include <QStackedWidget>
#include <QToolButton>

#include <memory>

using namespace vemora::toolkit;

namespace {

// The values are the indexes the pages are inserted at in m_pages, in the same order.
enum Page { loadingPage, emptyPage, listPage };

// The row estimate handed to LazyList, in pixels.
constexpr int kRowEstimate = 76;

} // namespace

NotificationsScreen::NotificationsScreen(QWidget *parent)
    : Screen(parent)
    , m_state(new NotificationsState(this)) {
    connect(m_state, &NotificationsState::entriesReset, this, &NotificationsScreen::showEntries);
    connect(m_state, &NotificationsState::entriesStepped, this, &NotificationsScreen::followEntries);
}

void NotificationsScreen::build() {
    m_look = {.primary = theme().primary, .muted = theme().onSurfaceAt(0.6), .newText = text("new")};

    auto *appBar = new AppBar(text("notifications"));
    auto *deleteAll = new QToolButton;
    deleteAll->setObjectName(QStringLiteral("deleteAllAction"));
    deleteAll->setAutoRaise(true);
    deleteAll->setCursor(Qt::PointingHandCursor);
    deleteAll->setFixedSize(48, 48);
    deleteAll->setIconSize(QSize(24, 24));
    deleteAll->setIcon(SvgIconRenderer::pixmap(QStringLiteral("trash_icon"), QSize(24, 24),
                                               theme().topBarIcon, devicePixelRatioF()));
    connect(deleteAll, &QToolButton::clicked, this, &NotificationsScreen::confirmDeleteAll);
    appBar->addAction(deleteAll);

    m_list = new LazyList(kRowEstimate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setCellBuilder([this](int index) { return tile(index); });
    // The older notices are read at the end of the list, or at once when the first page cannot scroll.
    const auto loadOlder = [state = m_state] { unawaited(state->loadOlder()); };
    connect(m_list, &LazyList::reachedEnd, m_state, loadOlder);
    connect(m_list, &LazyList::fitsInView, m_state, loadOlder);
    m_pages = new QStackedWidget;
    m_pages->insertWidget(loadingPage, new Processing(text("loading")));
    m_pages->insertWidget(emptyPage, new NoData(QStringLiteral("bell_icon"), text("no_notification")));
    m_pages->insertWidget(listPage, m_list);
    setPage(m_pages, appBar, Body::scrollsItself);

    // Listening starts only once the pages exist; the showEntries call right after shows the list
    // if the live page has already answered, and the loading page if it has not.
    m_state->listen();
    showEntries();
}

void NotificationsScreen::showEntries() {
    // Before build there are no pages, so there is nothing to show yet.
    if (!m_pages)
        return;
    // Until the first answer the loading page shows, even though entries is empty.
    if (!m_state->hasAnswered()) {
        m_pages->setCurrentIndex(loadingPage);
        return;
    }
    const qsizetype count = m_state->entries().size();
    m_pages->setCurrentIndex(count == 0 ? emptyPage : listPage);
    m_list->setCount(int(count));
    m_list->reload();
}

void NotificationsScreen::followEntries(const QList<DocumentChange> &changes) {
    const QList<NotificationEntry> &entries = m_state->entries();
    m_pages->setCurrentIndex(entries.isEmpty() ? emptyPage : listPage);
    // A notice changed in its place keeps its tile (and the sender's avatar), which shows it anew below.
    QList<DocumentChange> moving;
    for (const DocumentChange &change : changes) {
        // Additions, removals and moved modifications are kept as steps; a notice at 3 marked read
        // stays at 3 and is left out, while one moved from 3 to 0 goes through.
        if (change.type != DocumentChange::Type::modified || change.oldIndex != change.newIndex)
            moving.append(change);
    }
    m_list->applySteps(cellSteps(moving));
    // After the steps, builtCells maps each current row index to the tile built for it.
    const QMap<int, QWidget *> &shown = m_list->builtCells();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        auto *row = qobject_cast<NotificationTile *>(it.value());
        if (!row)
            continue;
        // Whole entries are compared, so setEntry runs only on a row whose notice changed.
        if (!(row->entry() == entries.at(it.key())))
            row->setEntry(entries.at(it.key()));
        // The first row has no divider above it, wherever it came from.
        row->setDividerAbove(it.key() > 0);
    }
}

QWidget *NotificationsScreen::tile(int index) {
    // Only row 0 is built without a divider above it.
    auto *row = new NotificationTile(m_state->entries().at(index), m_look, index > 0);
    connect(row, &NotificationTile::tapped, this,
            [this](const NotificationEntry &entry) { unawaited(open(entry)); });
    return row;
}

// entry is taken by value, so the tapped tile may be rebuilt or gone while the mark is awaited.
QCoro::Task<> NotificationsScreen::open(NotificationEntry entry) {
    co_await guardThis(this);
    QCoro::Task<> marking = m_state->markRead(entry.id);
    co_await std::move(marking);
    m_appNotifications.onNotificationClick(this, entry.message, entry.senderId, entry.type);
}

void NotificationsScreen::confirmDeleteAll() {
    // The handle is shared because the dialog's callbacks are made before confirmDialog returns
    // the route they must close.
    auto confirm = std::make_shared<RouteHandle>();
    // Cancel only closes the confirm dialog.
    const auto closeConfirm = [confirm] { closeOwnRoute(confirm->route()); };
    *confirm = confirmDialog(this, text("all_notifications_will_be_deleted"),
                             [this, confirm] { unawaited(deleteAll(*confirm)); }, text("DELETE"),
                             {.negativeAction = closeConfirm});
}

QCoro::Task<> NotificationsScreen::deleteAll(RouteHandle confirm) {
    co_await guardThis(this);
    // The confirm goes with the progress dialog whether the deletion worked or not, so that the red
    // bar of a failure is seen over the list and the bin can be pressed again.
    struct CloseConfirm {
        RouteHandle confirm;
        ~CloseConfirm() { closeOwnRoute(confirm.route()); }
    } closing{std::move(confirm)};
    QCoro::Task<> deleting = underProgressDialog(this, m_state->deleteAll());
    co_await std::move(deleting);
}
