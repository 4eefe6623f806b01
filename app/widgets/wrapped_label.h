#pragma once

#include "app/widgets/wrapped_text.h"

#include <QLabel>

// A label of plain text that wraps at word boundaries and inside a word longer than its line, so that it
// asks for no more width than a letter: whatever it shows, it never makes its screen wider. It follows
// the label's text, font, margins and alignment, and takes its colour from its foreground role.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString &text = {}, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As wide as its longest line, so that a short text makes a small label.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Lets the member select the text with the mouse (a double click takes it all) and copy the
    // selection with the usual keys.
    void setSelectable(bool selectable);
    QString selectedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The lines, broken anew when the text or the font has changed since.
    const WrappedText &lines() const;

private:
    // Where the lines are drawn: the contents, the text's height placed by the vertical alignment.
    QRect textBox() const;

    mutable WrappedText m_lines;
    bool m_selectable = false;
    // The selection, from where the press began to where the mouse is; empty when they meet. A new text
    // drops it.
    mutable qsizetype m_anchor = 0;
    mutable qsizetype m_cursor = 0;
};
