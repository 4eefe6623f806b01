#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vemora::toolkit {

// Draws the bundle's named icons ("camera_icon") in one colour: the file's own colours are replaced by
// `colour`, keeping its shape and its antialiased edges. Results are kept in the pixmap cache, so
// repeated icons cost one copy.
class SvgIconRenderer {
public:
    static QPixmap pixmap(const QString &iconName, QSize size, const QColor &colour,
                          qreal devicePixelRatio = 1.0);
};

} // namespace vemora::toolkit
