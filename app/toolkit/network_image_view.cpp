/*
 * Loads a picture for an address through the image cache, decoded for the widget's box in device
 * pixels, and paints it fitted and clipped from a cached pixmap. setUrl, setFit and resizes all go
 * through request. request either shows a cached decode at once or starts deliver, a coroutine
 * that reports back only while its ticket is still the newest. setState keeps the loading and
 * error views, the geometry and the paint in step with the state. paintEvent rebuilds its pixmap
 * only when the image, the pixel ratio or the size changes.
 */
#include "app/toolkit/network_image_view.h"

#include "app/toolkit/drawn_pixmap.h"

#include <QPainter>
#include <QPainterPath>

namespace vemora::toolkit {

NetworkImageView::NetworkImageView(QWidget *parent, ImageCache &cache)
    : QWidget(parent)
    , m_cache(cache) {}

void NetworkImageView::setUrl(const QString &url) {
    // The same address is asked for again only while the view is Empty; otherwise the call changes
    // nothing.
    if (url == m_url && m_state != State::Empty)
        return;
    m_url = url;
    // Clearing the old picture makes request show the loading state instead of keeping the
    // previous address's picture.
    m_image = QImage();
    m_requestedBox = QSize();
    request();
}

void NetworkImageView::setFit(ImageFit fit) {
    m_fit = fit;
    // The fit is one of the cache's keys, so the remembered box is forgotten before asking again.
    m_requestedBox = QSize();
    request();
}

void NetworkImageView::setCircle(bool circle) {
    m_circle = circle;
    // Clearing the pixmap makes the next paint draw the picture again with the new clip.
    m_drawn = QPixmap();
    update();
}

void NetworkImageView::setCorners(Corners corners) {
    m_corners = corners;
    m_drawn = QPixmap();
    update();
}

void NetworkImageView::setLoadingView(QWidget *view) {
    // Any earlier loading view is deleted; the new view becomes a child, so it also goes with this
    // widget.
    delete m_loadingView;
    m_loadingView = view;
    view->setParent(this);
    placeViews();
}

void NetworkImageView::setErrorView(QWidget *view) {
    delete m_errorView;
    m_errorView = view;
    view->setParent(this);
    placeViews();
}

void NetworkImageView::setPlaceholderSize(QSize size) {
    m_placeholderSize = size;
    updateGeometry();
}

QSize NetworkImageView::sizeHint() const {
    // A placeholder size wins, then the loaded picture's size in device-independent pixels, then
    // 64 by 64.
    if (m_placeholderSize.isValid())
        return m_placeholderSize;
    if (!m_image.isNull())
        return m_image.deviceIndependentSize().toSize();
    return QSize(64, 64);
}

bool NetworkImageView::hasHeightForWidth() const {
    // Height follows width only for a loaded picture without a placeholder, so a placeholder keeps
    // its size throughout.
    return !m_placeholderSize.isValid() && !m_image.isNull();
}

int NetworkImageView::heightForWidth(int width) const {
    if (!hasHeightForWidth())
        return QWidget::heightForWidth(width);
    // Keeps the picture's proportions: a 400 by 300 image at width 200 asks for a height of 150.
    return int(qreal(width) * m_image.height() / m_image.width());
}

QSize NetworkImageView::box() const {
    // Without a height yet (a picture that decides its own height) the picture is decoded whole.
    if (height() <= 0 || width() <= 0)
        return QSize();
    // The box is in device pixels: a 100 by 50 view at ratio 2 asks for 200 by 100.
    return size() * devicePixelRatioF();
}

void NetworkImageView::request() {
    if (m_url.isEmpty()) {
        setState(State::Empty);
        return;
    }
    const QSize wanted = box();
    if (wanted == m_requestedBox && m_state != State::Empty)
        return;
    m_requestedBox = wanted;
    // Every request takes a new ticket, so any decode still running for an older one is ignored
    // when it lands.
    const quint64 ticket = ++m_ticket;
    // A decode already in the cache shows at once, without passing through the loading state.
    if (const QImage *kept = m_cache.find(m_url, wanted, m_fit)) {
        m_image = *kept;
        setState(State::Loaded);
        return;
    }
    // A picture already shown stays while a sharper one for the new size is decoded.
    if (m_image.isNull())
        setState(State::Loading);
    // The coroutine is not awaited here; it holds the view only through a guarded pointer, so it
    // can finish after the view is gone.
    deliver(this, ticket, m_cache.image(m_url, wanted, m_fit));
}

QCoro::Task<> NetworkImageView::deliver(QPointer<NetworkImageView> view, quint64 ticket,
                                        QCoro::Task<QImage> loading) {
    // A failure is shown by the error view and goes nowhere else; an answer for an address or size
    // the view no longer shows, or for a view that has gone, changes nothing.
    try {
        QImage image = co_await std::move(loading);
        if (view && view->m_ticket == ticket) {
            view->m_image = std::move(image);
            view->setState(State::Loaded);
        }
    } catch (...) {
        // A failure clears any earlier picture, so paintEvent draws nothing under the error view.
        if (view && view->m_ticket == ticket) {
            view->m_image = QImage();
            view->setState(State::Failed);
        }
    }
}

void NetworkImageView::setState(State state) {
    // The views, the geometry and the paint are refreshed even when the state stays the same,
    // since a new image may arrive while the view is already Loaded; only the signal waits for a
    // real change.
    const bool changed = state != m_state;
    m_state = state;
    placeViews();
    updateGeometry();
    update();
    if (changed)
        emit stateChanged(state);
}

void NetworkImageView::placeViews() {
    for (QWidget *view : {m_loadingView.data(), m_errorView.data()}) {
        if (!view)
            continue;
        // Each view keeps its size hint, bounded by the widget's size, and is centred.
        const QSize wanted = view->sizeHint().boundedTo(size());
        view->setGeometry(
            QRect(QPoint((width() - wanted.width()) / 2, (height() - wanted.height()) / 2), wanted));
    }
    if (m_loadingView)
        m_loadingView->setVisible(m_state == State::Loading);
    if (m_errorView)
        m_errorView->setVisible(m_state == State::Failed);
}

void NetworkImageView::resizeEvent(QResizeEvent *) {
    placeViews();
    request();
}

QPainterPath NetworkImageView::clipPath() const {
    QPainterPath path;
    const QRectF r = rect();
    if (m_circle) {
        // The circle takes the shorter side and is centred: a 100 by 60 view gets a circle 60
        // across.
        const qreal side = std::min(r.width(), r.height());
        path.addEllipse(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
        return path;
    }
    // Each edge runs between the arcs of its two corners; a radius of zero leaves that corner
    // square.
    const auto [tl, tr, bl, br] = m_corners;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Angles count counter-clockwise from three o'clock, so each sweep of -90 turns clockwise
    // around the rectangle.
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void NetworkImageView::paintEvent(QPaintEvent *) {
    if (m_image.isNull())
        return;
    // Scaled and clipped once for its size, then copied: a view passing by in a scroll is painted in
    // every frame.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is drawn again when the image, the pixel ratio or the view's size has changed
    // since the last paint.
    if (m_drawn.isNull() || m_drawnImage != m_image.cacheKey() || m_drawn.devicePixelRatio() != ratio ||
        m_drawn.deviceIndependentSize().toSize() != size()) {
        m_drawn = drawnPixmap(size(), ratio, [this](QPainter &painter) { paintPicture(painter); });
        m_drawnImage = m_image.cacheKey();
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void NetworkImageView::paintPicture(QPainter &painter) const {
    // The clip, and the antialiasing it needs, is set only for a circle or a rounded corner.
    const bool clipped = m_circle || m_corners.topLeft > 0 || m_corners.topRight > 0 ||
                         m_corners.bottomLeft > 0 || m_corners.bottomRight > 0;
    if (clipped) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clipPath());
    }
    // For a circle, the picture fills the circle's square, not the whole view.
    QRectF target = clipped && m_circle ? clipPath().boundingRect() : QRectF(rect());
    const QSizeF picture = m_image.size();
    QRectF source(QPointF(0, 0), picture);
    if (m_fit == ImageFit::Cover) {
        // The middle of the picture, cut to the box's proportions.
        const QSizeF cut = target.size().scaled(picture, Qt::KeepAspectRatio);
        // A 200 by 100 box over a 600 by 600 picture takes the middle 600 by 300, starting 150
        // down.
        source =
            QRectF(QPointF((picture.width() - cut.width()) / 2, (picture.height() - cut.height()) / 2), cut);
    } else {
        // The whole picture is scaled into the box and centred: a 600 by 300 picture in a 200 by
        // 200 box is drawn 200 by 100, starting 50 down.
        const QSizeF fitted = picture.scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    // Smoothing is needed only when the source and the target differ in device pixels; a picture
    // decoded for exactly this box is copied pixel for pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          source.size() != target.size() * devicePixelRatioF());
    painter.drawImage(target, m_image, source);
}

} // namespace vemora::toolkit
