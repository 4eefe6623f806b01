#pragma once

#include <QColor>
#include <QPixmap>

// The icons that have no asset, drawn in one colour at `side` logical pixels for a device pixel ratio.
QPixmap sendIcon(int side, const QColor &colour, qreal ratio);
// A circle with a cross in it, for the entries that remove something.
QPixmap highlightOffIcon(int side, const QColor &colour, qreal ratio);
// Three dots one above the other, for a menu.
QPixmap moreIcon(int side, const QColor &colour, qreal ratio);
QPixmap copyIcon(int side, const QColor &colour, qreal ratio);
QPixmap hiddenIcon(int side, const QColor &colour, qreal ratio);
QPixmap chatBubbleIcon(int side, const QColor &colour, qreal ratio);
// A pencil, for the entries that change something.
QPixmap editIcon(int side, const QColor &colour, qreal ratio);
