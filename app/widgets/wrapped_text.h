#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

// Text a member wrote, broken into lines of at most a given width: at word boundaries, and inside a word
// that is longer than a line, so that nothing of it is ever cut off.
namespace WrappedText {

// The size its lines take within `width`: the widest line by all the lines' height.
QSize size(const QString &text, const QFont &font, int width);
// Draws it in `box` (as wide as its lines may be) in the painter's pen, each line placed by `alignment`.
void draw(QPainter &painter, const QRect &box, const QString &text, const QFont &font,
          Qt::Alignment alignment);

} // namespace WrappedText
