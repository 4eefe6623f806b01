#include "app/toolkit/shimmer.h"

#include <QLinearGradient>
#include <QPainter>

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

void Shimmer::paintEvent(QPaintEvent *) {
    const qreal ratio = devicePixelRatioF();
    QImage mask(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    m_shape->resize(size());
    m_shape->render(&mask, QPoint(), QRegion(), QWidget::DrawChildren);

    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    const qreal w = width();
    const qreal centre = -w + m_phase * 3 * w;
    QLinearGradient band(centre - w / 2, 0, centre + w / 2, height() / 2.0);
    band.setColorAt(0, m_base);
    band.setColorAt(0.5, m_highlight);
    band.setColorAt(1, m_base);
    painter.fillRect(rect(), band);
    painter.end();

    QPainter(this).drawImage(QPoint(), mask);
}

} // namespace vemora::toolkit
