#pragma once

#include <QColor>
#include <QPixmap>

// The icons of reporting and blocking, drawn in one colour at `side` logical pixels.
QPixmap flagIcon(int side, const QColor &colour, qreal ratio, bool outlined);
QPixmap blockIcon(int side, const QColor &colour, qreal ratio);
