#include "app/screens/member_lists/member_list_screen.h"

#include "app/models/user_model.h"
#include "app/screens/discover/member_cell.h"
#include "app/screens/discover/users_grid.h"
#include "app/screens/profile/profile_screen.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/toolkit/provider.h"
#include "app/widgets/app_bar.h"
#include "app/widgets/build_title.h"
#include "app/widgets/no_data.h"
#include "app/widgets/processing.h"
#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vemora::toolkit;

MemberListScreen::MemberListScreen(MemberListKind kind, QWidget *parent)
    : Screen(parent)
    , m_kind(std::move(kind))
    , m_state(new MemberListState(m_kind.sources, this)) {
    connect(m_state, &MemberListState::listReplaced, this, &MemberListScreen::onListReplaced);
    connect(m_state, &MemberListState::pageAppended, this, &MemberListScreen::onPageAppended);
    connect(m_state, &MemberListState::shownListSwapped, this, &MemberListScreen::redraw);
}

void MemberListScreen::build() {
    auto *page = new QWidget;
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(header());
    setPage(page, new AppBar(text(m_kind.appBarTitle)), Body::scrollsItself);
    redraw();
    m_state->open();
}

QWidget *MemberListScreen::header() {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 8, 0);
    m_header = new BuildTitle(m_kind.headerIcon, text(m_state->shownSource().headerTitle));
    layout->addWidget(m_header, 1);
    if (m_kind.sources.size() > 1) {
        auto *swap = new QToolButton;
        swap->setObjectName("swapButton");
        swap->setAutoRaise(true);
        swap->setFixedSize(44, 44);
        // A round tint under the round icon when pointed at, pressed or focused, not the square frame
        // of a tool button.
        QColor tint = theme().primary;
        tint.setAlphaF(0.12);
        swap->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                           "QToolButton:hover, QToolButton:focus, QToolButton:pressed { background: %1; }")
                .arg(tint.name(QColor::HexArgb)));
        auto *icon =
            new SvgIcon("swap_icon", {.width = 40, .height = 40, .colour = QPalette::Highlight}, swap);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->move(2, 2);
        connect(swap, &QToolButton::clicked, m_state, &MemberListState::handleClick);
        layout->addWidget(swap);
    }
    return row;
}

int MemberListScreen::cellCount() const {
    return int(m_state->shown().length()) + (m_kind.trailingEmptyCell ? 1 : 0);
}

void MemberListScreen::redraw() {
    if (!m_column)
        return;
    // The header's title follows the shown list.
    if (auto *title = m_header->findChild<QLabel *>())
        title->setText(text(m_state->shownSource().headerTitle));
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_grid = nullptr;
    m_body = _showProfiles();
    m_column->addWidget(m_body, 1);
}

void MemberListScreen::onListReplaced(int list) {
    if (list != m_state->shownIndex())
        return;
    // The grid stays where the member left it (a profile closed, a member went): only its cells are
    // drawn again.
    if (m_grid && m_state->shown().length() > 0)
        m_grid->replaceFrom(0, cellCount());
    else
        redraw();
}

void MemberListScreen::onPageAppended(int list) {
    if (list != m_state->shownIndex())
        return;
    if (m_grid)
        m_grid->setCount(cellCount());
    else
        redraw();
}

QWidget *MemberListScreen::_showProfiles() {
    const PagedMemberList &shown = m_state->shown();
    if (!shown.documents)
        return new Processing(text("loading"));
    if (shown.documents->isEmpty())
        return new NoData(m_kind.headerIcon, text(m_kind.emptyText));
    m_grid = new UsersGrid(cellCount(), [this](int index) { return cell(index); });
    connect(m_grid, &UsersGrid::positionChanged, m_state, &MemberListState::scrolled);
    // A grid that cannot scroll stands at its exact end.
    connect(m_grid, &UsersGrid::fitsInView, m_state, [state = m_state] { state->scrolled(0, 0); });
    return m_grid;
}

QWidget *MemberListScreen::cell(int index) {
    if (index >= m_state->shown().length())
        return new QWidget;
    const int list = m_state->shownIndex();
    const QString documentId = m_state->shown().documents->at(index).id();
    return new MemberCell(Provider::of<UserModel>(this), m_state->memberIdAt(index),
                          {.pending = {},
                           .pageLabel = QString::fromLatin1(m_kind.pageLabel),
                           .card = {},
                           .onTap = [this](const User &member) { unawaited(openProfile(member)); },
                           .onLongPress = {},
                           .onMissing =
                               [this, list, documentId] {
                                   // After this frame, so that the grid is not rebuilt under the cell.
                                   QTimer::singleShot(0, this, [this, list, documentId] {
                                       m_state->removeDocument(list, documentId);
                                   });
                               }});
}

QCoro::Task<> MemberListScreen::openProfile(User member) {
    co_await guardThis(this);
    RouteHandle profile = navigator().push(new ProfileScreen(member, true, false), RouteOptions::dialog());
    if (m_kind.recordsVisit) {
        const QString firstName =
            Provider::of<UserModel>(this).user().userFullname.section(QLatin1Char(' '), 0, 0);
        m_visitsApi.visitUserProfile(firstName + QStringLiteral(", ") +
                                         text("visited_your_profile_click_and_see"),
                                     member.userDeviceToken, member.userId);
    }
    if (!m_kind.reloadAfterProfile)
        co_return;
    QCoro::Task<QVariant> closing = profile.result();
    co_await std::move(closing);
    m_state->reloadFirstPage();
}
