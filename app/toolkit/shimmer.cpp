#include "app/toolkit/shimmer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vemora::toolkit {

Shimmer::Shimmer(QWidget *shape, QColor base, QColor highlight, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
    , m_base(base)
    , m_highlight(highlight) {
    // The shape is only ever drawn into the mask, never on its own.
    shape->setParent(this);
    shape->hide();
    m_sweep.setStartValue(0.0);
    m_sweep.setEndValue(1.0);
    m_sweep.setDuration(1500);
    m_sweep.setLoopCount(-1);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
}

QSize Shimmer::sizeHint() const {
    return m_shape->sizeHint();
}

void Shimmer::showEvent(QShowEvent *) {
    m_sweep.start();
}

void Shimmer::hideEvent(QHideEvent *) {
    m_sweep.stop();
}

namespace {

// The smallest rectangle that holds every pixel of `image` that is not fully clear.
QRect opaqueArea(const QImage &image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void Shimmer::drawShapes() {
    const qreal ratio = devicePixelRatioF();
    if (m_shapes.size() == size() * ratio && m_shapes.devicePixelRatio() == ratio)
        return;
    m_shapes = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_shapes.setDevicePixelRatio(ratio);
    m_shapes.fill(Qt::transparent);
    m_shape->resize(size());
    m_shape->render(&m_shapes, QPoint(), QRegion(), QWidget::DrawChildren);
    m_shapesArea = opaqueArea(m_shapes);
}

void Shimmer::paintEvent(QPaintEvent *) {
    // The shapes are drawn once per size, and the band only where they are: a gradient laid over the
    // whole placeholder in each frame of the sweep costs more than everything else a card draws.
    drawShapes();
    if (m_shapesArea.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QPointF at = QPointF(m_shapesArea.topLeft()) / ratio;
    QImage band = m_shapes.copy(m_shapesArea);
    band.setDevicePixelRatio(ratio);

    QPainter painter(&band);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.translate(-at);
    const qreal w = width();
    const qreal centre = -w + m_phase * 3 * w;
    QLinearGradient sweep(centre - w / 2, 0, centre + w / 2, height() / 2.0);
    sweep.setColorAt(0, m_base);
    sweep.setColorAt(0.5, m_highlight);
    sweep.setColorAt(1, m_base);
    painter.fillRect(QRectF(at, QSizeF(m_shapesArea.size()) / ratio), sweep);
    painter.end();

    QPainter(this).drawImage(at, band);
}

} // namespace vemora::toolkit
