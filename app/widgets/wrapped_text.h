#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPainter;
class QTextLayout;
class QTextLine;

// A stretch of a text marked on its lines, by the indexes of its first character and the one after.
struct TextSelection {
    qsizetype from = 0;
    qsizetype to = 0;
    QColor colour;
};

// Text a member wrote, broken into lines of at most a given width: at word boundaries, and inside a word
// that is longer than a line, so that nothing of it is ever cut off. The lines are laid out a stretch of
// text at a time, so that the work grows with the text's length and not with its square, and are kept
// for the last width, so that painting again lays nothing out.
class WrappedText {
public:
    WrappedText(QString text = {}, QFont font = {});
    ~WrappedText();
    WrappedText(WrappedText &&) noexcept;
    WrappedText &operator=(WrappedText &&) noexcept;

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

    // The size its lines take within `width`: the widest line by all the lines' height.
    QSize size(int width) const;
    // The width of its widest line where it breaks only at the line breaks in it.
    int naturalWidth() const;
    // Draws it in `box` in the painter's pen: broken to the box's width, each line placed in the box by
    // `alignment` (left and right follow the text's own direction unless the alignment is absolute); only
    // the lines that reach into `exposed`, the area being painted, with `selection` marked under them.
    void draw(QPainter &painter, const QRect &box, Qt::Alignment alignment, const QRect &exposed,
              const TextSelection &selection = {}) const;
    // The index of the character boundary nearest to `point`, with the lines as drawn in `box`.
    qsizetype positionAt(QPointF point, const QRect &box, Qt::Alignment alignment) const;

private:
    // The lines of one stretch of the text, the first `lines` of its layout.
    struct Stretch {
        std::unique_ptr<QTextLayout> layout;
        qsizetype start = 0;
        int lines = 0;
    };
    struct KnownSize {
        int width = -1;
        QSize size;
    };

    void layOut(int width) const;
    // Lays the lines out for `box` unless they already break as they would there.
    void layOutFor(const QRect &box) const;
    // How far right of the box's left a line starts.
    qreal offset(const QTextLine &line, int boxWidth, Qt::Alignment alignment) const;

    QString m_text;
    QFont m_font;
    Qt::LayoutDirection m_direction;
    // The lines as broken for `m_laidOutWidth`, and the sizes of the last few widths asked about (a
    // layout asks for its preferred width and for the width it gives, in turn).
    mutable std::vector<Stretch> m_stretches;
    mutable int m_laidOutWidth = -1;
    mutable QSize m_laidOutSize;
    mutable std::array<KnownSize, 4> m_known;
    mutable std::size_t m_nextKnown = 0;
    mutable int m_naturalWidth = -1;
};
