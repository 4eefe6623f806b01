#include "app/toolkit/shimmer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <map>
#include <tuple>
#include <typeindex>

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

Shimmer::DrawnShapes Shimmer::drawnShapes() const {
    // Shared by every placeholder whose shapes are of one kind and size: a grid shows a dozen alike at
    // once, and drawing the shapes costs far more than a frame of the sweep.
    using Key = std::tuple<std::type_index, int, int, qreal>;
    static std::map<Key, DrawnShapes> drawn;
    const qreal ratio = devicePixelRatioF();
    const Key key{typeid(*m_shape), width(), height(), ratio};
    if (const auto found = drawn.find(key); found != drawn.end())
        return found->second;
    // Few sizes are ever in use at once; the ones left over from a resize go together.
    if (drawn.size() >= 16)
        drawn.clear();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    m_shape->resize(size());
    m_shape->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return drawn[key] = {image, opaqueArea(image)};
}

void Shimmer::paintEvent(QPaintEvent *) {
    // The band is laid only where the shapes are: over the whole placeholder, in each frame of the
    // sweep, it costs more than everything else a card draws.
    const DrawnShapes shapes = drawnShapes();
    if (shapes.area.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QPointF at = QPointF(shapes.area.topLeft()) / ratio;
    QImage band = shapes.image.copy(shapes.area);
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
    painter.fillRect(QRectF(at, QSizeF(shapes.area.size()) / ratio), sweep);
    painter.end();

    QPainter(this).drawImage(at, band);
}

} // namespace vemora::toolkit
