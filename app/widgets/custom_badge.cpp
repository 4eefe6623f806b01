/*
 * Lays out an optional icon and a size-14 white label in a fixed-size row. Behind them it paints a
 * rounded rectangle in the palette's highlight colour.
 */
#include "app/widgets/custom_badge.h"

#include "app/widgets/styled_text.h"

#include <QHBoxLayout>
#include <QPainter>

CustomBadge::CustomBadge(QWidget *icon, const QString &text, QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(5);
    if (icon)
        row->addWidget(icon);
    row->addWidget(styledText(text, 14, QFont::Normal, QColor(Qt::white)));
    // A short text still makes a round chip rather than an upright one.
    setMinimumWidth(sizeHint().height());
}

void CustomBadge::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    // The radius is a fixed 15, so a badge up to 30 high gets fully rounded ends.
    painter.drawRoundedRect(rect(), 15, 15);
}
