#pragma once

#include <QLabel>

// One line of text in a fixed colour that ends in an ellipsis when it does not fit; text() keeps the
// whole text. The colour is its own, so that no style sheet of the theme changes it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString &text, QColor colour, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
