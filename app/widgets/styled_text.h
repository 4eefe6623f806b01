#pragma once

#include "app/widgets/view_colour.h"

#include <QFont>
#include <QLabel>

class WrappedLabel;

// A text in the given pixel size, weight and colour, shown as plain text: most texts are a member's, and
// markup in them must never be drawn or load anything. A caller with a text of its own that needs markup
// sets the label's format itself.
QLabel *styledText(const QString &text, int pixelSize, int weight = QFont::Normal,
                   ViewColour colour = QPalette::WindowText);
// The same, centred and wrapped to the width it is given.
QLabel *centredText(const QString &text, int pixelSize, int weight = QFont::Normal,
                    ViewColour colour = QPalette::WindowText);
// The same, wrapped inside a word that does not fit too: for a text a member wrote, which can be a word
// longer than any screen.
WrappedLabel *wrappedText(const QString &text, int pixelSize, int weight = QFont::Normal,
                          ViewColour colour = QPalette::WindowText);
// Gives `label` that look.
void styleText(QLabel *label, int pixelSize, int weight, ViewColour colour);
