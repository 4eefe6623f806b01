/*
 * Draws the keypad's round keys and its header buttons by hand with QPainter. Each OtpKey press
 * records where it landed and restarts a 200 ms animation from 0 to 1. Every frame repaints the
 * key, and paintEvent grows a translucent white disc from that point, clipped to the key's circle.
 * paintFace then draws the subclass's digit or backspace icon on top. The back arrow and the
 * backspace icon are drawn in a shared 24-unit grid, and all these buttons refuse keyboard focus.
 */
#include "app/screens/otp_screen/otp_buttons.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kRippleMs = 200;
const QColor kRipple(255, 255, 255, 60);

void makeTouchOnly(QAbstractButton *button) {
    // The keypad is touched, never typed on: its buttons never take the keyboard.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
}

// Draws in a 24 × 24 grid centred in `area`, scaled to `side`.
void useIconGrid(QPainter &painter, const QRectF &area, qreal side) {
    // Maps the grid's centre (12, 12) onto the centre of `area`: with side 30 in an 80 × 80 key
    // the scale is 1.25, so the grid spans 25 to 55 on each axis.
    const qreal scale = side / 24;
    painter.translate(area.center() - QPointF(12 * scale, 12 * scale));
    painter.scale(scale, scale);
}

QPen whiteStroke(qreal width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

OtpKey::OtpKey(QWidget *parent)
    : QAbstractButton(parent) {
    makeTouchOnly(this);
    setFixedSize(kSide, kSide);
    // The animated value from 0 to 1 is the share of the full ripple radius drawn in paintEvent.
    m_ripple.setStartValue(0.0);
    m_ripple.setEndValue(1.0);
    m_ripple.setDuration(kRippleMs);
    // QWidget::update is overloaded, so qOverload picks the no-argument one; repainting on
    // finished as well drops the ripple once it stops, unless the key is still held.
    connect(&m_ripple, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_ripple, &QVariantAnimation::finished, this, qOverload<>(&QWidget::update));
}

void OtpKey::mousePressEvent(QMouseEvent *event) {
    m_rippleOrigin = event->position();
    // Stopping first makes a second press restart the ripple from 0 rather than letting the
    // running one carry on.
    m_ripple.stop();
    m_ripple.start();
    // The base handler still runs, so the pressed state and the clicked signal work as for any
    // button.
    QAbstractButton::mousePressEvent(event);
}

void OtpKey::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn while the key is held or while the ripple is still growing after a quick release; a
    // held key keeps the ripple at its end value of 1.
    if (isDown() || m_ripple.state() == QAbstractAnimation::Running) {
        painter.save();
        QPainterPath round;
        // A corner radius of half the side turns the 80 × 80 rectangle into a circle.
        round.addRoundedRect(rect(), kSide / 2.0, kSide / 2.0);
        painter.setClipPath(round);
        // The diagonal is the farthest any point of the key can lie from the press point: for 80 ×
        // 80 it is about 113, so at value 0.5 the disc's radius is about 57.
        const qreal radius = std::hypot(width(), height()) * m_ripple.currentValue().toReal();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kRipple);
        painter.drawEllipse(m_rippleOrigin, radius, radius);
        painter.restore();
    }
    // The face is drawn after restore, so it is not clipped and does not take the ripple's brush.
    paintFace(painter);
}

OtpDigitKey::OtpDigitKey(int digit, QWidget *parent)
    : OtpKey(parent) {
    setText(QString::number(digit));
    setObjectName(QStringLiteral("otpDigitKey"));
    QFont digitFont = font();
    digitFont.setPixelSize(30);
    setFont(digitFont);
}

void OtpDigitKey::paintFace(QPainter &painter) {
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

OtpBackspaceKey::OtpBackspaceKey(QWidget *parent)
    : OtpKey(parent) {
    setObjectName(QStringLiteral("otpBackspaceKey"));
    setAccessibleName(QStringLiteral("Backspace"));
}

void OtpBackspaceKey::paintFace(QPainter &painter) {
    useIconGrid(painter, rect(), 30);
    painter.setPen(whiteStroke(1.8));
    painter.setBrush(Qt::NoBrush);
    // An outline whose point sits at (2, 12) on the left and whose body runs from x 7.5 to 21.
    painter.drawPolygon(QPolygonF({{7.5, 5}, {21, 5}, {21, 19}, {7.5, 19}, {2, 12}}));
    // Together with the next line this crosses out the inside of the body.
    painter.drawLine(QPointF(11, 9), QPointF(17, 15));
    painter.drawLine(QPointF(17, 9), QPointF(11, 15));
}

OtpIconButton::OtpIconButton(QWidget *icon, QWidget *parent)
    : QAbstractButton(parent) {
    makeTouchOnly(this);
    setObjectName(QStringLiteral("otpHeaderIcon"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes this button its parent, and the view is kept centred.
    layout->addWidget(icon, 0, Qt::AlignCenter);
    // A press on the view is a press on the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The fixed policy stops the row from stretching the button, and the minimum keeps its touch
    // area at least 80 across even around a smaller view.
    setMinimumSize(kSize, kSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

OtpBackArrow::OtpBackArrow(QWidget *parent)
    : QAbstractButton(parent) {
    makeTouchOnly(this);
    setObjectName(QStringLiteral("otpBackButton"));
    setAccessibleName(QStringLiteral("Back"));
    setFixedSize(sizeHint());
}

void OtpBackArrow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Side 24 gives scale 1, so in the 48 × 48 button the grid only moves by (12, 12).
    useIconGrid(painter, rect(), 24);
    painter.setPen(whiteStroke(2));
    painter.drawLine(QPointF(4, 12), QPointF(20, 12));
    painter.drawPolyline(QPolygonF({{11, 5}, {4, 12}, {11, 19}}));
}
