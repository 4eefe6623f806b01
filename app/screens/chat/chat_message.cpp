/*
 * Lays out and paints one chat row by hand: an avatar on one side, a bubble holding text or a
 * picture beside it, and the relative time under the bubble. geometryFor works out every rectangle
 * from the width alone. heightForWidth, resizeEvent and paintEvent all call it, so size, child
 * placement and painting agree. The avatar and picture are child NetworkImageViews placed in
 * resizeEvent; the bubble, text, time and the circle behind the avatar are painted. A message the
 * user sent mirrors the row so its avatar sits on the right.
 */
#include "app/screens/chat/chat_message.h"

#include "app/toolkit/core/member_text.h"
#include "app/toolkit/network_image_view.h"
#include "app/widgets/my_circular_progress.h"
#include "app/widgets/wrapped_text.h"

#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using vemora::toolkit::NetworkImageView;

namespace {

constexpr int kTextPixelSize = 15;
constexpr int kAvatarSide = 36;
constexpr int kRowMarginX = 8;
constexpr int kRowMarginY = 6;
constexpr int kGap = 8;
constexpr int kBubblePaddingX = 14;
constexpr int kBubblePaddingY = 9;
// The gap between the picture and its bubble's edge; the picture's corners are the bubble radius
// less this, so the two curves stay parallel.
constexpr int kPicturePadding = 4;
constexpr int kTimeGap = 3;
constexpr qreal kBubbleRadius = 16;

// Shown where a picture cannot be had: a frame with a torn corner.
class BrokenImageIcon : public QWidget {
public:
    explicit BrokenImageIcon(QColor colour)
        : m_colour(colour) {
        setFixedSize(48, 48);
    }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    // The upper piece is a closed outline whose lower edge zigzags through the centre; the lower
    // piece is an open U whose sides start a few pixels lower, so the frame looks split.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The 6-pixel inset keeps the 3-pixel pen inside the 48-pixel square.
        const QRectF frame = QRectF(rect()).adjusted(6, 6, -6, -6);
        QPainterPath outline;
        outline.moveTo(frame.left(), frame.center().y());
        outline.lineTo(frame.topLeft());
        outline.lineTo(frame.topRight());
        outline.lineTo(frame.right(), frame.center().y() - 4);
        outline.lineTo(frame.center().x() + 4, frame.center().y() + 4);
        outline.lineTo(frame.center().x() - 4, frame.center().y() - 2);
        outline.lineTo(frame.left(), frame.center().y());
        painter.drawPath(outline);
        painter.drawLine(QPointF(frame.left(), frame.center().y() + 8), frame.bottomLeft());
        painter.drawLine(frame.bottomLeft(), frame.bottomRight());
        painter.drawLine(frame.bottomRight(), QPointF(frame.right(), frame.center().y() + 4));
    }

private:
    QColor m_colour;
};

QFont textFont(QFont font) {
    font.setPixelSize(kTextPixelSize);
    return font;
}

NetworkImageView *avatarView(const QString &link, QWidget *parent) {
    auto *avatar = new NetworkImageView(parent);
    avatar->setCircle(true);
    avatar->setPlaceholderSize(QSize(kAvatarSide, kAvatarSide));
    QObject::connect(avatar, &NetworkImageView::stateChanged, avatar, [link](NetworkImageView::State state) {
        // The plain circle stays; the reason goes to the log.
        if (state == NetworkImageView::State::Failed)
            qDebug().noquote() << QStringLiteral("Failed to load image: ") + link;
    });
    avatar->setUrl(link);
    return avatar;
}

} // namespace

ChatMessage::ChatMessage(ChatMessageFields fields, ChatMessageLook look, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
    , m_look(look)
    , m_timeFont(font())
    , m_text(m_fields.isImage ? QString()
                              : MemberText::shown(m_fields.messageText, MemberText::kPassageBound),
             textFont(font()))
    , m_avatar(avatarView(m_fields.senderPhotoLink, this)) {
    // The time uses the widget's font at 11 pixels, and the text uses the same font at 15.
    m_timeFont.setPixelSize(11);
    if (m_fields.isImage) {
        m_picture = new NetworkImageView(this);
        m_picture->setPlaceholderSize(QSize(kPictureSide, kPictureSide));
        // 12-pixel corners: the 16 of the bubble less the 4 of padding.
        const qreal corner = kBubbleRadius - kPicturePadding;
        m_picture->setCorners({corner, corner, corner, corner});
        m_picture->setLoadingView(new MyCircularProgress);
        m_picture->setErrorView(new BrokenImageIcon(m_look.time));
        m_picture->setCursor(Qt::PointingHandCursor);
        m_picture->setUrl(m_fields.messageImgLink);
    }
}

ChatMessage::Geometry ChatMessage::geometryFor(int width) const {
    Geometry shape;
    const bool own = m_fields.isUserSender;
    const int top = kRowMarginY;
    // Example, width 400, other sender: the avatar spans x 8 to 43 and the column runs from 52 to
    // 392, 340 wide; the user's own: the avatar spans 356 to 391 and the column runs from 8 to
    // 348.
    shape.avatar =
        QRect(own ? width - kRowMarginX - kAvatarSide : kRowMarginX, top, kAvatarSide, kAvatarSide);
    const int columnLeft = own ? kRowMarginX : shape.avatar.right() + 1 + kGap;
    const int columnRight = own ? shape.avatar.left() - kGap : width - kRowMarginX;
    // At least 1, so a very narrow row gives no negative width.
    const int columnWidth = std::max(1, columnRight - columnLeft);

    QSize bubbleSize;
    if (m_fields.isImage) {
        shape.content = QRect(kPicturePadding, kPicturePadding, kPictureSide, kPictureSide);
        bubbleSize = QSize(kPictureSide + 2 * kPicturePadding, kPictureSide + 2 * kPicturePadding);
    } else {
        const QFontMetrics metrics(m_text.font());
        // The text wraps within the column less the bubble padding: 340 - 28 = 312 in the example.
        const int textRoom = std::max(1, columnWidth - 2 * kBubblePaddingX);
        const QSize needed = m_text.size(textRoom);
        // The width is capped at the room and the height is at least one line, so an empty or
        // short text still gives a bubble one line high.
        const QSize textSize(std::min(textRoom, needed.width()), std::max(metrics.height(), needed.height()));
        shape.content = QRect(QPoint(kBubblePaddingX, kBubblePaddingY), textSize);
        bubbleSize = textSize + QSize(2 * kBubblePaddingX, 2 * kBubblePaddingY);
    }
    // The user's own bubbles hug the right edge of the column, others the left; a short text gives
    // a bubble narrower than the column.
    const int bubbleLeft = own ? columnRight - bubbleSize.width() : columnLeft;
    shape.bubble = QRect(QPoint(bubbleLeft, top), bubbleSize);
    // The content rectangle was worked out relative to the bubble; here it moves into widget
    // coordinates.
    shape.content.translate(shape.bubble.topLeft());

    const QFontMetrics timeMetrics(m_timeFont);
    // Two pixels of slack beyond the phrase's advance, capped at the column width.
    const int timeWidth = std::min(columnWidth, timeMetrics.horizontalAdvance(m_fields.relativeTime) + 2);
    shape.time = QRect(own ? columnRight - timeWidth : columnLeft, shape.bubble.bottom() + 1 + kTimeGap,
                       timeWidth, timeMetrics.height());
    // The row ends below whichever is lower, the time line or the avatar, plus the bottom margin.
    shape.height = std::max(shape.time.bottom() + 1, shape.avatar.bottom() + 1) + kRowMarginY;
    return shape;
}

int ChatMessage::heightForWidth(int width) const {
    return geometryFor(width).height;
}

QSize ChatMessage::sizeHint() const {
    // Before the first resize, width() may be small, so the hint assumes at least 320 pixels.
    const int width = std::max(this->width(), 320);
    return {width, heightForWidth(width)};
}

void ChatMessage::setRelativeTime(const QString &phrase) {
    // An unchanged phrase skips the repaint; the time's width is recomputed at each paint, and the
    // height depends only on the time font, so no relayout is needed.
    if (phrase == m_fields.relativeTime)
        return;
    m_fields.relativeTime = phrase;
    update();
}

void ChatMessage::resizeEvent(QResizeEvent *) {
    const Geometry shape = geometryFor(width());
    // The children follow the same geometry as the paint; the picture takes the content rectangle
    // inside its bubble.
    m_avatar->setGeometry(shape.avatar);
    if (m_picture)
        m_picture->setGeometry(shape.content);
}

void ChatMessage::paintEvent(QPaintEvent *event) {
    const Geometry shape = geometryFor(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A filled circle under the avatar view stays visible while the image loads or after it fails.
    painter.setBrush(m_look.avatar);
    painter.drawEllipse(shape.avatar);

    const bool own = m_fields.isUserSender;
    painter.setBrush(own ? m_look.ownBubble : m_look.peerBubble);
    painter.drawRoundedRect(shape.bubble, kBubbleRadius, kBubbleRadius);
    if (!m_fields.isImage) {
        painter.setPen(own ? m_look.ownText : m_look.peerText);
        // The exposed rectangle of the event is passed along with the content rectangle.
        m_text.draw(painter, shape.content, Qt::AlignHCenter, event->rect());
    }
    painter.setFont(m_timeFont);
    painter.setPen(m_look.time);
    painter.drawText(shape.time, (own ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     m_fields.relativeTime);
}

// Emits only for a left release over the picture; the base handler then runs for every release.
void ChatMessage::mouseReleaseEvent(QMouseEvent *event) {
    if (m_picture && event->button() == Qt::LeftButton &&
        m_picture->geometry().contains(event->position().toPoint()))
        emit pictureTapped(m_fields.messageImgLink);
    QWidget::mouseReleaseEvent(event);
}
