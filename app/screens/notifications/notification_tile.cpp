/*
 * Builds one notice row: the avatar, the title stacked over the subtitle, and the unread badge,
 * laid out side by side, with the unread tint and top divider painted behind them. setEntry
 * refreshes the texts and badge in place and looks the avatar up again only when the sender or
 * placeholder differs. A minute refresh keeps the relative time current.
 */
#include "app/screens/notifications/notification_tile.h"

#include "app/screens/notifications/notification_avatar.h"
#include "app/toolkit/core/relative_time.h"
#include "app/widgets/custom_badge.h"
#include "app/widgets/elided_label.h"
#include "app/widgets/styled_text.h"
#include "app/widgets/wrapped_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The alpha, out of 255, of the primary-colour tint behind an unread row.
constexpr int kUnreadAlpha = 40;

} // namespace

NotificationTile::NotificationTile(const NotificationEntry &entry, const Look &look, bool dividerAbove,
                                   QWidget *parent)
    : QWidget(parent)
    , m_primary(look.primary)
    , m_dividerAbove(dividerAbove)
    , m_avatar(new NotificationAvatar(look.primary))
    , m_title(new ElidedLabel({}))
    , m_subtitle(wrappedText({}, 14, QFont::Normal, look.muted))
    , m_badge(new CustomBadge(look.newText)) {
    setCursor(Qt::PointingHandCursor);
    styleText(m_title, 16, QFont::DemiBold, QPalette::WindowText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(14);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    // At this point m_entry is still the default, and its empty id forces the first avatar
    // look-up.
    setEntry(entry);
    vemora::toolkit::refreshEachMinute(
        m_subtitle, [this](const QDateTime &now) { m_subtitle->setText(m_entry.subtitle(now)); });
}

void NotificationTile::setEntry(const NotificationEntry &entry) {
    // When the sender and placeholder are unchanged the avatar stays: a notice turning from unread
    // to read keeps its photo without a new request.
    const bool sameSender = !m_entry.id.isEmpty() && entry.senderId == m_entry.senderId &&
                            entry.placeholderPicture() == m_entry.placeholderPicture();
    m_entry = entry;
    m_title->setText(entry.title());
    m_subtitle->setText(entry.subtitle());
    m_badge->setVisible(entry.unread);
    if (!sameSender)
        m_avatar->lookUp(entry.senderId, entry.placeholderPicture());
    update();
}

void NotificationTile::setDividerAbove(bool divider) {
    if (divider == m_dividerAbove)
        return;
    m_dividerAbove = divider;
    update();
}

int NotificationTile::heightForWidth(int width) const {
    // The height follows the layout, which lets the subtitle wrap at the given width.
    return layout()->totalHeightForWidth(width);
}

void NotificationTile::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_entry.unread) {
        QColor tint = m_primary;
        tint.setAlpha(kUnreadAlpha);
        painter.fillRect(rect(), tint);
    }
    if (m_dividerAbove) {
        QColor divider = palette().color(QPalette::WindowText);
        divider.setAlphaF(0.12);
        painter.fillRect(QRect(0, 0, width(), 1), divider);
    }
}

void NotificationTile::mouseReleaseEvent(QMouseEvent *event) {
    // The release must fall inside the row, so a press dragged off the row before it is let go
    // does not tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_entry);
}
