#include "app/widgets/notification_counter.h"

#include "app/widgets/styled_text.h"

#include <algorithm>

namespace {
constexpr int kPadding = 3;
}

NotificationCounter::NotificationCounter(QWidget *icon, int count, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_badge(styledText(QString::number(count), 15, QFont::Normal, QColor(Qt::white))) {
    icon->setParent(this);
    m_badge->setParent(this);
    m_badge->setAlignment(Qt::AlignCenter);
    // A circle for one or two digits; longer counts stretch it into a pill rather than cut them.
    const QSize text = m_badge->sizeHint();
    const int height = text.height() + 2 * kPadding;
    m_badge->setFixedSize(std::max(height, text.width() + 2 * kPadding), height);
    m_badge->setStyleSheet(
        QStringLiteral("color: white; background: #F44336; border-radius: %1px;").arg(height / 2));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The badge's middle sits on the icon's top right corner, so it covers only that corner.
QSize NotificationCounter::sizeHint() const {
    const QSize icon = m_icon->sizeHint();
    return {std::max(icon.width() + m_badge->width() / 2, m_badge->width()),
            icon.height() + m_badge->height() / 2};
}

void NotificationCounter::resizeEvent(QResizeEvent *) {
    const QSize icon = m_icon->sizeHint();
    m_icon->setGeometry(0, height() - icon.height(), icon.width(), icon.height());
    m_badge->move(width() - m_badge->width(), 0);
    m_badge->raise();
}
