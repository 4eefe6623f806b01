#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace vemora::toolkit {

// What `draw` paints on a transparent pixmap of `size` (device-independent pixels) at `ratio`: for parts
// that cost much to draw (gradients, scaled pictures, curved clips) and are shown in frame after frame,
// drawn once and then copied.
QPixmap drawnPixmap(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw);

// The same, kept in the program's pixmap cache and shared by every widget that asks with the same `key`,
// which names everything the drawing depends on apart from the size and the ratio.
QPixmap sharedDrawnPixmap(const QString &key, QSize size, qreal ratio,
                          const std::function<void(QPainter &)> &draw);

} // namespace vemora::toolkit
