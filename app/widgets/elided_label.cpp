/*
 * Replaces QLabel's painting with a single line cut to the current width, drawn in a colour
 * resolved when painted. The cut text is cached until the width or the text changes.
 */
#include "app/widgets/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

ElidedLabel::ElidedLabel(const QString &text, ViewColour colour, QWidget *parent)
    : QLabel(text, parent)
    , m_colour(colour) {
    setTextFormat(Qt::PlainText);
    // An Ignored width lets layouts give the label any width, even zero, without asking about its
    // text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::sizeHint() const {
    // A laid-out line's height, rounded up as a label's is.
    const QMargins margins = contentsMargins();
    // Example: a font line height of 16.4 rounds up to 17, and the top and bottom margins are
    // added to that.
    return {0, int(std::ceil(QFontMetricsF(font()).height())) + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return sizeHint();
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    const QRect area = contentsRect();
    // A changed text from setText is also caught here, at the next paint, because the cached
    // source text is compared too.
    if (area.width() != m_elidedWidth || text() != m_elidedFrom) {
        m_elidedFrom = text();
        m_elidedWidth = area.width();
        m_elided = fontMetrics().elidedText(m_elidedFrom, Qt::ElideRight, m_elidedWidth);
    }
    QPainter painter(this);
    painter.setPen(resolveColour(m_colour, this));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_elided);
}
