/*
 * Lays out one row holding a 30-pixel icon and a size-18 demibold title, both tinted with the
 * palette's highlight role, with margins of 8 around the row and around the title.
 */
#include "app/widgets/build_title.h"

#include "app/widgets/styled_text.h"
#include "app/widgets/svg_icon.h"

#include <QHBoxLayout>

BuildTitle::BuildTitle(const QString &iconName, const QString &title, QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    row->addWidget(new SvgIcon(iconName, {.width = 30, .height = 30, .colour = QPalette::Highlight}));
    QLabel *text = styledText(title, 18, QFont::DemiBold, QPalette::Highlight);
    text->setContentsMargins(8, 8, 8, 8);
    // Stretch factor 1 gives the title all spare width, so the icon keeps its fixed size at the
    // left edge.
    row->addWidget(text, 1);
}
