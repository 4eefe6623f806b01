#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded corners, each with its own radius: the shape of cards and dialogs.
struct CornerShape {
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomLeft = 0;
    qreal bottomRight = 0;

    // The application's card: small radii top left and bottom right, large ones on the other two.
    static CornerShape card() { return {8, 28, 28, 8}; }
    static CornerShape square() { return {}; }

    QPainterPath path(const QRectF &rect) const;
};
