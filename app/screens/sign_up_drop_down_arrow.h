#pragma once

#include <QColor>
#include <QPixmap>

// The downward arrow the drop-down controls of the sign-up form show at their right, 24 x 24.
QPixmap signUpDropDownArrow(const QColor &colour, qreal devicePixelRatio);
