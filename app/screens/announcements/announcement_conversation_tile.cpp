/*
 * Drives the announcement row of the conversations list. The state asks AnnouncementSeen whether a
 * post is new when it is made and after each visit to the channel. Each check is numbered, so a
 * slower, older answer cannot overwrite a newer one. A tap marks the newest post seen, pushes the
 * channel screen and waits for it to close before checking again. The tile widget only draws the
 * row and shows its badge from the state's hasNew.
 */
#include "app/screens/announcements/announcement_conversation_tile.h"

#include "app/screens/announcements/announcement_chat_screen.h"
#include "app/screens/announcements/announcement_seen.h"
#include "app/toolkit/app_localizations.h"
#include "app/toolkit/core/async.h"
#include "app/toolkit/core/guard_this.h"
#include "app/toolkit/navigator.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/icon_disc.h"
#include "app/widgets/styled_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace vemora::toolkit;

AnnouncementConversationTileState::AnnouncementConversationTileState(QWidget *list)
    : QObject(list)
    , m_list(list) {
    // The first check starts at once, so the badge can appear before any tap.
    _checkForNewAnnouncements();
}

void AnnouncementConversationTileState::_checkForNewAnnouncements() {
    // Clearing first hides the badge while the check runs, since the tile shows it only for a true
    // result.
    m_hasNew.reset();
    emit hasNewChanged();
    // Example: checks 1 and 2 are both in flight; if 1 answers last, m_ticket is already 2 and its
    // answer is dropped.
    unawaited(check(++m_ticket));
}

QCoro::Task<> AnnouncementConversationTileState::check(quint64 ticket) {
    co_await guardThis(this);
    QCoro::Task<bool> checking = AnnouncementSeen::hasNewAnnouncement();
    const bool hasNew = co_await std::move(checking);
    // Only the latest check speaks.
    if (ticket != m_ticket)
        co_return;
    m_hasNew = hasNew;
    emit hasNewChanged();
}

void AnnouncementConversationTileState::_handleTap() {
    // A second tap while the channel is opening or shown would push it twice.
    if (m_opening)
        return;
    m_opening = true;
    unawaited(openChannel());
}

QCoro::Task<> AnnouncementConversationTileState::openChannel() {
    co_await guardThis(this);
    // Marked before the push, so a post that arrives while the channel is open has a later time
    // and counts as new on return.
    QCoro::Task<> marking = AnnouncementSeen::markNewestSeen();
    co_await std::move(marking);
    const RouteHandle channel = Navigator::of(m_list).push(new AnnouncementChatScreen);
    // The task ends when the route closes; its value is not used.
    QCoro::Task<QVariant> closing = channel.result();
    co_await std::move(closing);
    // Only after the close may a tap open the channel again; the fresh check then reflects what
    // came meanwhile.
    m_opening = false;
    _checkForNewAnnouncements();
}

AnnouncementConversationTile::AnnouncementConversationTile(AnnouncementConversationTileState &state,
                                                           const AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_badge(new CustomBadge(texts.translate(QStringLiteral("new")))) {
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(16);
    layout->addWidget(new IconDisc(QStringLiteral("megaphone_icon"), {.diameter = 48, .iconSide = 26}), 0,
                      Qt::AlignVCenter);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    middle->addWidget(styledText(texts.translate(QStringLiteral("announcements")), 18, QFont::Bold));
    QLabel *subtitle = styledText(texts.translate(QStringLiteral("official_news_and_updates")), 14);
    subtitle->setWordWrap(true);
    middle->addWidget(subtitle);
    layout->addLayout(middle, 1);
    layout->addWidget(m_badge, 0, Qt::AlignVCenter);
    // The connection goes with the tile, so a rebuilt tile does not leave a stale receiver on the
    // state.
    connect(&state, &AnnouncementConversationTileState::hasNewChanged, this,
            &AnnouncementConversationTile::showBadge);
    showBadge();
}

void AnnouncementConversationTile::showBadge() {
    // The QPointer makes this false once the state is gone; an unset hasNew, while a check runs,
    // hides the badge too.
    m_badge->setVisible(m_state && m_state->hasNew() == true);
}

void AnnouncementConversationTile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QColor tint = palette().color(QPalette::Highlight);
    // A faint tint of the highlight colour sets the row apart from the conversations below it.
    tint.setAlpha(20);
    painter.fillRect(rect(), tint);
}

void AnnouncementConversationTile::mouseReleaseEvent(QMouseEvent *event) {
    // Only a left release inside the row taps, so a press dragged off it does nothing.
    if (m_state && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_state->_handleTap();
}
