#pragma once

#include <QColor>
#include <QWidget>

// The profile's small drawn pictures that no icon file provides, in one colour at a fixed side.
class ProfileGlyph : public QWidget {
    Q_OBJECT
public:
    enum class Shape { filledHeart, outlinedHeart, thumbDown, gender, brokenPicture };

    ProfileGlyph(Shape shape, const QColor &colour, int side, QWidget *parent = nullptr);

    Shape shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape;
    QColor m_colour;
};
