#pragma once

#include <QLabel>

// One line of text in a fixed colour that ends in an ellipsis when it does not fit; text() keeps the
// whole text. The colour is its own, so that no style sheet of the theme changes it. It is as high as
// a line of its font and takes any width, so that laying it out never measures its text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString &text, QColor colour, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    // The text as last cut to a width: cards repaint in each frame of a scroll, but seldom change width.
    QString m_elided;
    QString m_elidedFrom;
    int m_elidedWidth = -1;
};
