#pragma once

#include <QColor>
#include <QPixmap>

// The chat's drawn icons, in one colour at `side` logical pixels.
QPixmap sendIcon(int side, const QColor &colour, qreal ratio);
// A circle with a cross in it, for the entries that remove something.
QPixmap highlightOffIcon(int side, const QColor &colour, qreal ratio);
// Three dots one above the other, for the menu.
QPixmap moreIcon(int side, const QColor &colour, qreal ratio);
