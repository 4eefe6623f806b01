#pragma once

#include "app/widgets/view_colour.h"

#include <QFont>
#include <QLabel>

// A text in the given pixel size, weight and colour.
QLabel *styledText(const QString &text, int pixelSize, int weight = QFont::Normal,
                   ViewColour colour = QPalette::WindowText);
// The same, centred and wrapped to the width it is given.
QLabel *centredText(const QString &text, int pixelSize, int weight = QFont::Normal,
                    ViewColour colour = QPalette::WindowText);
