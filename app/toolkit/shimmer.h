#pragma once

#include <QColor>
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace vemora::toolkit {

// A loading placeholder: the opaque parts of `shape` (bars, circles drawn by any widget) are filled
// with the base colour, and a band of the highlight colour sweeps across them again and again while
// the placeholder is shown. Shapes of one class are taken to draw alike at one size: they are drawn
// once for every placeholder of that size.
class Shimmer : public QWidget {
    Q_OBJECT
public:
    Shimmer(QWidget *shape, QColor base, QColor highlight, QWidget *parent = nullptr);

    // Where the band is, from 0 (just left of the shapes) to 1 (just right of them).
    qreal phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    QSize sizeHint() const override;

private:
    // The shapes as drawn at this size, and the part of them that is not clear, in the image's pixels.
    struct DrawnShapes {
        QImage image;
        QRect area;
    };
    DrawnShapes drawnShapes() const;

    QWidget *m_shape;
    QColor m_base;
    QColor m_highlight;
    QVariantAnimation m_sweep;
    qreal m_phase = 0;
};

} // namespace vemora::toolkit
