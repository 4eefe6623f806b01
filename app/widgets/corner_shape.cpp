/*
 * Builds a closed path around a rectangle, clockwise from the top-left corner, with each corner's
 * arc radius clamped to half the shorter side.
 */
#include "app/widgets/corner_shape.h"

#include <algorithm>

QPainterPath CornerShape::path(const QRectF &rect) const {
    // A radius never exceeds half the shorter side, as a pill would have it.
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // Example: a 100×80 rect keeps the card radii 8, 28, 28, 8, while a 100×20 rect clamps each 28
    // to 10.
    const qreal tl = std::min(topLeft, limit), tr = std::min(topRight, limit);
    const qreal bl = std::min(bottomLeft, limit), br = std::min(bottomRight, limit);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Each arc is drawn in a square of side 2r set into its corner; a zero radius leaves the path
    // on the corner point, so that corner is sharp.
    path.arcTo(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr, 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(rect.left(), rect.top(), 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}
