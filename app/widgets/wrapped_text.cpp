#include "app/widgets/wrapped_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace WrappedText {

namespace {

// Lays the lines out one below the other; gives the widest line's width.
qreal layOut(QTextLayout &layout, int width, Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal widest = 0;
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// A line break the member typed ends a line of the layout too.
QString withLineSeparators(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

QSize size(const QString &text, const QFont &font, int width) {
    QTextLayout layout(withLineSeparators(text), font);
    const qreal widest = layOut(layout, width, Qt::AlignLeft);
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(layout.boundingRect().height()))};
}

void draw(QPainter &painter, const QRect &box, const QString &text, const QFont &font,
          Qt::Alignment alignment) {
    QTextLayout layout(withLineSeparators(text), font);
    layOut(layout, box.width(), alignment);
    layout.draw(&painter, box.topLeft());
}

} // namespace WrappedText
