/*
 * Fixes the widget to a square of the disc's diameter and centres an SvgIcon of the given side in
 * it. It paints a filled circle in the disc colour, resolved against this widget at paint time.
 */
#include "app/widgets/icon_disc.h"

#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>
#include <QPainter>

IconDisc::IconDisc(const QString &iconName, IconDiscOptions options, QWidget *parent)
    : QWidget(parent)
    , m_disc(options.disc) {
    setFixedSize(options.diameter, options.diameter);
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    // With the default options, a 50 icon sits on a 100 disc, leaving 25 clear on every side.
    centre->addWidget(
        new SvgIcon(iconName,
                    {.width = options.iconSide, .height = options.iconSide, .colour = options.icon}),
        0, Qt::AlignCenter);
}

void IconDisc::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolveColour(m_disc, this));
    painter.drawEllipse(rect());
}
