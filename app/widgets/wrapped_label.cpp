/*
 * A QLabel that wraps and paints its text itself through a cached WrappedText, which lines()
 * rebuilds when the text or font changes. Layout sizing goes through heightForWidth over the
 * contents width. Painting and hit-testing use textBox, which places the text's height according
 * to the vertical alignment. When selectable, the mouse sets an anchor and a cursor as character
 * indexes. Paint highlights the range between them, and keys copy it or widen it to the whole
 * text.
 */
#include "app/widgets/wrapped_label.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

const WrappedText &WrappedLabel::lines() const {
    // Sizes are compared first, which is cheap, before the full string comparison. The selection
    // is reset because old indexes may lie beyond the new text.
    if (m_lines.text().size() != text().size() || m_lines.font() != font() || m_lines.text() != text()) {
        m_lines = WrappedText(text(), font());
        m_anchor = m_cursor = 0;
    }
    return m_lines;
}

int WrappedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // The room is at least 1 px, so a width of 10 with margins of 6 and 6 still lays the text out.
    const int room = std::max(1, width - margins.left() - margins.right());
    return lines().size(room).height() + margins.top() + margins.bottom();
}

QSize WrappedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The height is the one needed at that same width.
    const int width = lines().naturalWidth() + margins.left() + margins.right() + 2;
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const {
    // A wide letter's width (the font's widest glyph can be wider than any screen); the height that the
    // width it is given needs comes from heightForWidth.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QLatin1Char('W')) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QRect WrappedLabel::textBox() const {
    const QRect area = contentsRect();
    QRect box = area;
    box.setHeight(lines().size(area.width()).height());
    // With top alignment, the default, the box stays at the top of the contents.
    if (alignment() & Qt::AlignVCenter)
        box.moveTop(area.top() + (area.height() - box.height()) / 2);
    else if (alignment() & Qt::AlignBottom)
        box.moveBottom(area.bottom());
    return box;
}

void WrappedLabel::paintEvent(QPaintEvent *event) {
    const WrappedText &wrapped = lines();
    const QRect box = textBox();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Dragging backwards leaves the anchor after the cursor, so the ends are put in order.
    const TextSelection selection{std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor),
                                  palette().color(QPalette::Highlight)};
    wrapped.draw(painter, box, alignment(), event->rect(), selection);
}

void WrappedLabel::setSelectable(bool selectable) {
    m_selectable = selectable;
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
}

QString WrappedLabel::selectedText() const {
    const qsizetype from = std::min(m_anchor, m_cursor);
    return text().mid(from, std::max(m_anchor, m_cursor) - from);
}

void WrappedLabel::mousePressEvent(QMouseEvent *event) {
    if (!m_selectable || event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    // A press collapses the selection to a single point.
    m_anchor = m_cursor = lines().positionAt(event->position(), textBox(), alignment());
    update();
}

void WrappedLabel::mouseMoveEvent(QMouseEvent *event) {
    if (!m_selectable || !(event->buttons() & Qt::LeftButton))
        return QLabel::mouseMoveEvent(event);
    m_cursor = lines().positionAt(event->position(), textBox(), alignment());
    update();
}

void WrappedLabel::mouseDoubleClickEvent(QMouseEvent *event) {
    if (!m_selectable)
        return QLabel::mouseDoubleClickEvent(event);
    // The whole text is selected wherever the double click lands.
    m_anchor = 0;
    m_cursor = text().size();
    update();
}

void WrappedLabel::keyPressEvent(QKeyEvent *event) {
    // Copy is handled only for a non-empty selection; otherwise the key goes to QLabel.
    if (m_selectable && event->matches(QKeySequence::Copy) && m_anchor != m_cursor) {
        QGuiApplication::clipboard()->setText(selectedText());
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        m_anchor = 0;
        m_cursor = text().size();
        update();
        return;
    }
    QLabel::keyPressEvent(event);
}
