/*
 * Draws a gallery slot as a faint primary-coloured shape, sharp at the top left and bottom right,
 * holding either a network picture clipped to the same corners or the camera placeholder centred
 * in it. setImageLink alone switches between these two states, setting the badge's plus or cross,
 * the picture's visibility and its URL. Taps only become requests through the two signals; the
 * card stores or deletes nothing and changes only when a link is set on it.
 */
#include "app/screens/edit_profile/gallery_image_card.h"

#include "app/toolkit/network_image_view.h"
#include "app/widgets/assets.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using vemora::toolkit::NetworkImageView;

namespace {

// Gives a badge 30 pixels across.
constexpr int kBadgeRadius = 15;
constexpr qreal kSharpCorner = 8;
constexpr qreal kRoundCorner = 28;
// The shape and picture sit this far inside the widget; the badge overhangs the inner box by 4
// pixels, within this margin.
constexpr int kMargin = 6;

// The round badge: a plus or a cross, white on the primary colour.
class SlotBadge final : public QAbstractButton {
public:
    explicit SlotBadge(QColor primary)
        : m_primary(std::move(primary)) {
        setFixedSize(2 * kBadgeRadius, 2 * kBadgeRadius);
        setCursor(Qt::PointingHandCursor);
    }
    void setFilled(bool filled) {
        m_filled = filled;
        setAccessibleName(filled ? QStringLiteral("delete") : QStringLiteral("add"));
        update();
    }
    bool showsCross() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_primary);
        painter.drawEllipse(rect());
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Centring the lines on the circle; a 45-degree turn makes the plus a cross.
        painter.translate(rect().center() + QPointF(0.5, 0.5));
        if (m_filled)
            painter.rotate(45);
        painter.drawLine(QPointF(-7, 0), QPointF(7, 0));
        painter.drawLine(QPointF(0, -7), QPointF(0, 7));
    }

private:
    QColor m_primary;
    bool m_filled = false;
};

// For a 100 by 100 box at the origin the top edge runs from x=8 to x=72, then a radius-28 quarter
// circle bends down to (100, 28), and likewise round the other three corners.
QPainterPath cardShape(const QRectF &box) {
    // Sharp at the top left and bottom right, round at the other two.
    QPainterPath path;
    path.moveTo(box.left() + kSharpCorner, box.top());
    path.lineTo(box.right() - kRoundCorner, box.top());
    path.arcTo(QRectF(box.right() - 2 * kRoundCorner, box.top(), 2 * kRoundCorner, 2 * kRoundCorner), 90,
               -90);
    path.lineTo(box.right(), box.bottom() - kSharpCorner);
    path.arcTo(QRectF(box.right() - 2 * kSharpCorner, box.bottom() - 2 * kSharpCorner, 2 * kSharpCorner,
                      2 * kSharpCorner),
               0, -90);
    path.lineTo(box.left() + kRoundCorner, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * kRoundCorner, 2 * kRoundCorner, 2 * kRoundCorner), 270,
               -90);
    path.lineTo(box.left(), box.top() + kSharpCorner);
    path.arcTo(QRectF(box.left(), box.top(), 2 * kSharpCorner, 2 * kSharpCorner), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

GalleryImageCard::GalleryImageCard(int slotIndex, QColor primary, QWidget *parent)
    : QWidget(parent)
    , m_slotIndex(slotIndex)
    , m_primary(std::move(primary))
    , m_placeholder(Assets::path(QStringLiteral("assets/images/camera.png")))
    , m_picture(new NetworkImageView(this))
    , m_badge(new SlotBadge(m_primary)) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_picture->setCorners({.topLeft = kSharpCorner,
                           .topRight = kRoundCorner,
                           .bottomLeft = kRoundCorner,
                           .bottomRight = kSharpCorner});
    m_picture->hide();
    m_badge->setParent(this);
    connect(m_badge, &QAbstractButton::clicked, this, &GalleryImageCard::badgeTapped);
    // A new card starts empty: plus badge, picture hidden, placeholder drawn.
    setImageLink(std::nullopt);
}

void GalleryImageCard::setImageLink(std::optional<QString> link) {
    m_imageLink = std::move(link);
    // m_badge is always the SlotBadge made in the constructor.
    static_cast<SlotBadge *>(m_badge)->setFilled(m_imageLink.has_value());
    m_picture->setVisible(m_imageLink.has_value());
    if (m_imageLink)
        m_picture->setUrl(*m_imageLink);
    update();
}

void GalleryImageCard::badgeTapped() {
    // A filled slot's badge asks to delete; an empty one asks to add, with no old link.
    if (m_imageLink)
        emit deleteRequested(m_slotIndex, *m_imageLink);
    else
        emit selectRequested(m_slotIndex, m_imageLink);
}

void GalleryImageCard::resizeEvent(QResizeEvent *) {
    const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    m_picture->setGeometry(inner);
    // Bottom-right of the inner box, pushed 4 pixels outward.
    m_badge->move(inner.right() - m_badge->width() + 4, inner.bottom() - m_badge->height() + 4);
    // Keeps the badge above the picture, which covers the inner box.
    m_badge->raise();
}

void GalleryImageCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF inner = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QColor faint = m_primary;
    faint.setAlpha(28);
    painter.fillPath(cardShape(inner), faint);
    // A filled slot leaves the shape to the picture; a placeholder that failed to load draws
    // nothing.
    if (m_imageLink || m_placeholder.isNull())
        return;
    // The placeholder keeps its natural size up to 60% of the inner box: in a 120 by 120 box the
    // cap is 72 by 72, so a 48 by 48 image stays 48.
    const QSize side = m_placeholder.deviceIndependentSize().toSize().boundedTo(inner.size().toSize() * 0.6);
    const QSize fitted = m_placeholder.size().scaled(side, Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(inner.center() - QPointF(fitted.width() / 2.0, fitted.height() / 2.0), fitted),
                       m_placeholder, m_placeholder.rect());
}

void GalleryImageCard::mouseReleaseEvent(QMouseEvent *event) {
    // A release dragged off the card is not a tap; a filled slot's tap asks to replace its
    // picture.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit selectRequested(m_slotIndex, m_imageLink);
}
