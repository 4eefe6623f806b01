#include "app/screens/home_tab_entry.h"

#include "app/toolkit/theme.h"
#include "app/widgets/pressed_tint.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using vemora::toolkit::Theme;

namespace {
// Every entry is as high as the tallest icon with its badge, so that the labels stand on one line.
constexpr int kIconArea = 38;
} // namespace

HomeTabEntry::HomeTabEntry(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_column(new QVBoxLayout(this))
    , m_label(new QLabel(label)) {
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_column->setContentsMargins(2, 6, 2, 6);
    m_column->setSpacing(2);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPixelSize(12);
    m_label->setFont(font);
    m_column->addWidget(m_label);
}

void HomeTabEntry::setIcon(QWidget *icon) {
    // The area goes with the icon it holds.
    delete m_iconArea;
    m_icon = icon;
    m_iconArea = new QWidget;
    m_iconArea->setFixedHeight(kIconArea);
    auto *centre = new QVBoxLayout(m_iconArea);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(icon, 0, Qt::AlignHCenter | Qt::AlignBottom);
    m_column->insertWidget(0, m_iconArea);
    m_iconArea->show();
}

void HomeTabEntry::setSelected(bool selected) {
    m_selected = selected;
    const Theme &theme = Theme::of(this);
    const QColor colour = selected ? theme.primary : theme.onSurfaceAt(0.6);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    QFont font = m_label->font();
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    m_label->setFont(font);
}

QSize HomeTabEntry::sizeHint() const {
    return m_column->sizeHint();
}

void HomeTabEntry::paintEvent(QPaintEvent *) {
    paintPressedTint(this, Theme::of(this).primary, 4, 10);
}
