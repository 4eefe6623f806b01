#include "app/widgets/wrapped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace {

// How much of the text one layout holds. Qt breaks a layout's lines in time that grows with the layout's
// length for each line, so a layout is kept to a stretch that breaks in well under a millisecond.
constexpr qsizetype kStretchLength = 1024;

// A line break the member typed ends a line of the layout too.
QString withLineSeparators(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

bool opensIsolate(QChar c) {
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

std::optional<Qt::LayoutDirection> strongDirection(QChar c) {
    switch (c.direction()) {
    case QChar::DirL:
        return Qt::LeftToRight;
    case QChar::DirR:
    case QChar::DirAL:
        return Qt::RightToLeft;
    default:
        return std::nullopt;
    }
}

// The direction of the first letter that has one outside isolates, as a paragraph takes it; a text that
// is one isolate alone, a member's text as shown by itself, reads in the direction of its own first
// letter that has one, and every stretch of it in the same one.
Qt::LayoutDirection ownDirection(QStringView text) {
    qsizetype depth = 0;
    bool wholeIsolate = !text.isEmpty() && opensIsolate(text.front());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        if (opensIsolate(c)) {
            ++depth;
        } else if (c.direction() == QChar::DirPDI) {
            depth = std::max<qsizetype>(0, depth - 1);
            wholeIsolate = wholeIsolate && (depth > 0 || index == text.size() - 1);
        } else if (depth == 0) {
            wholeIsolate = false;
            if (const auto direction = strongDirection(c))
                return *direction;
        }
    }
    if (wholeIsolate) {
        for (const QChar c : text) {
            if (const auto direction = strongDirection(c))
                return *direction;
        }
    }
    return Qt::LeftToRight;
}

} // namespace

WrappedText::WrappedText(QString text, QFont font)
    : m_text(std::move(text))
    , m_font(std::move(font))
    , m_direction(ownDirection(m_text)) {}

WrappedText::~WrappedText() = default;
WrappedText::WrappedText(WrappedText &&) noexcept = default;
WrappedText &WrappedText::operator=(WrappedText &&) noexcept = default;

void WrappedText::layOut(int width) const {
    // Every stretch but the last keeps only the lines that end before the stretch does: where the
    // stretch ends, a line may have been cut short; the next stretch starts with it.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(m_direction);
    m_stretches.clear();
    qreal widest = 0;
    qreal top = 0;
    qsizetype start = 0;
    do {
        qsizetype end = std::min(m_text.size(), start + kStretchLength);
        if (end < m_text.size() && m_text.at(end - 1).isHighSurrogate())
            --end;
        const bool last = end == m_text.size();
        Stretch stretch{
            std::make_unique<QTextLayout>(withLineSeparators(m_text.mid(start, end - start)), m_font), start};
        stretch.layout->setTextOption(option);
        qsizetype next = end;
        stretch.layout->beginLayout();
        for (QTextLine line = stretch.layout->createLine(); line.isValid();
             line = stretch.layout->createLine()) {
            line.setLineWidth(width);
            if (!last && stretch.lines > 0 && start + line.textStart() + line.textLength() >= end) {
                next = start + line.textStart();
                break;
            }
            line.setPosition(QPointF(0, top));
            top += line.height();
            widest = std::max(widest, line.naturalTextWidth());
            ++stretch.lines;
        }
        stretch.layout->endLayout();
        m_stretches.push_back(std::move(stretch));
        start = next;
    } while (start < m_text.size());
    m_laidOutWidth = width;
    m_laidOutSize = QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(top)));
}

QSize WrappedText::size(int width) const {
    if (width == m_laidOutWidth)
        return m_laidOutSize;
    for (const KnownSize &known : m_known) {
        if (known.width == width)
            return known.size;
    }
    layOut(width);
    m_known[m_nextKnown] = {width, m_laidOutSize};
    m_nextKnown = (m_nextKnown + 1) % m_known.size();
    return m_laidOutSize;
}

int WrappedText::naturalWidth() const {
    if (m_naturalWidth < 0) {
        const QFontMetricsF metrics(m_font);
        qreal widest = 0;
        for (const QStringView line : QStringView(m_text).tokenize(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        m_naturalWidth = static_cast<int>(std::ceil(widest));
    }
    return m_naturalWidth;
}

void WrappedText::layOutFor(const QRect &box) const {
    // Lines broken for a wider width that all fit the box break the same way in the box.
    const bool fits = m_laidOutWidth >= box.width() && m_laidOutSize.width() <= box.width();
    if (!fits)
        layOut(box.width());
}

qreal WrappedText::offset(const QTextLine &line, int boxWidth, Qt::Alignment alignment) const {
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(m_direction, alignment) & Qt::AlignHorizontal_Mask;
    const qreal room = boxWidth - line.naturalTextWidth();
    if (horizontal & Qt::AlignRight)
        return room;
    if (horizontal & Qt::AlignHCenter)
        return room / 2;
    return 0;
}

void WrappedText::draw(QPainter &painter, const QRect &box, Qt::Alignment alignment, const QRect &exposed,
                       const TextSelection &selection) const {
    layOutFor(box);
    // Only the lines in the exposed area are drawn: a long text is mostly out of sight.
    for (const Stretch &stretch : m_stretches) {
        for (int index = 0; index < stretch.lines; ++index) {
            const QTextLine line = stretch.layout->lineAt(index);
            const qreal top = box.top() + line.y();
            if (top > exposed.bottom() + 1 || top + line.height() < exposed.top())
                continue;
            const QPointF origin(box.left() + offset(line, box.width(), alignment), box.top());
            const qsizetype lineStart = stretch.start + line.textStart();
            const qsizetype from = std::max(selection.from, lineStart);
            const qsizetype to = std::min(selection.to, lineStart + line.textLength());
            if (from < to) {
                const qreal left = line.cursorToX(int(from - stretch.start));
                const qreal right = line.cursorToX(int(to - stretch.start));
                painter.fillRect(
                    QRectF(origin.x() + std::min(left, right), top, std::abs(right - left), line.height()),
                    selection.colour);
            }
            line.draw(&painter, origin);
        }
    }
}

qsizetype WrappedText::positionAt(QPointF point, const QRect &box, Qt::Alignment alignment) const {
    layOutFor(box);
    for (const Stretch &stretch : m_stretches) {
        for (int index = 0; index < stretch.lines; ++index) {
            const QTextLine line = stretch.layout->lineAt(index);
            if (point.y() >= box.top() + line.y() + line.height())
                continue;
            const qreal x = point.x() - box.left() - offset(line, box.width(), alignment);
            return stretch.start + line.xToCursor(x);
        }
    }
    return m_text.size();
}
