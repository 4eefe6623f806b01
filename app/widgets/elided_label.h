#pragma once

#include "app/widgets/view_colour.h"

#include <QLabel>

// One line of plain text that ends in an ellipsis when it does not fit; text() keeps the whole text. Its
// colour is its own (a fixed one, or a role of the palette it stands in), so that no style sheet of the
// theme changes it. It is as high as a line of its font and takes any width, so that laying it out
// never measures its text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, ViewColour colour = QPalette::WindowText,
                         QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ViewColour m_colour;
    // The text as last cut to a width: cards repaint in each frame of a scroll, but seldom change width.
    QString m_elided;
    QString m_elidedFrom;
    int m_elidedWidth = -1;
};
