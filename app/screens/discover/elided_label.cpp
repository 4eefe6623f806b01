/*
 * Paints the text itself, cut with a trailing ellipsis to the contents width, in the fixed colour.
 */
#include "app/screens/discover/elided_label.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QColor colour, QWidget *parent)
    : QLabel(text, parent)
    , m_colour(colour) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const {
    // Width 0 lets a layout squeeze the label to nothing; the height stays one line's.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(m_colour);
    const QRect area = contentsRect();
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
