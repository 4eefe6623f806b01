#pragma once

#include <QColor>
#include <QPixmap>

// The room's icons that have no asset, drawn in one colour at `side` logical pixels.
QPixmap sendIcon(int side, const QColor &colour, qreal ratio);
QPixmap copyIcon(int side, const QColor &colour, qreal ratio);
QPixmap hiddenIcon(int side, const QColor &colour, qreal ratio);
QPixmap chatBubbleIcon(int side, const QColor &colour, qreal ratio);
