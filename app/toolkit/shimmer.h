#pragma once

#include <QColor>
#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

namespace vemora::toolkit {

// A loading placeholder: the opaque parts of `shape` (bars, circles drawn by any widget) are filled
// with the base colour, and a band of the highlight colour sweeps across them again and again while
// the placeholder is shown.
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
    // Draws the shapes into m_shapes, unless they are already drawn at this size.
    void drawShapes();

    QWidget *m_shape;
    QColor m_base;
    QColor m_highlight;
    QVariantAnimation m_sweep;
    qreal m_phase = 0;
    QImage m_shapes;
    // Where m_shapes is not clear, in its own pixels.
    QRect m_shapesArea;
};

} // namespace vemora::toolkit
