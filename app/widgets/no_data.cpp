/*
 * Stacks the icon, at 100 by 100 in the highlight colour, over the text at 18 pixels, centred and
 * wrapped; stretches above and below keep both in the vertical middle.
 */
#include "app/widgets/no_data.h"

#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QVBoxLayout>

NoData::NoData(const QString &iconName, const QString &text, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new SvgIcon(iconName, {.width = 100, .height = 100, .colour = QPalette::Highlight}), 0,
                      Qt::AlignHCenter);
    QLabel *label = styledText(text, 18);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addStretch();
}
