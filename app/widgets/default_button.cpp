/*
 * A pill-shaped button of fixed height 45 around a child widget. It sets WindowText to white in
 * its own palette, which the child inherits. It casts a soft shadow through a graphics effect and
 * runs the given callback on each click. paintEvent fills the pill with the highlight colour,
 * darker while pressed, and adds an inner ring while the button has focus.
 */
#include "app/widgets/default_button.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr int kHeight = 45;
}

DefaultButton::DefaultButton(QWidget *child, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, Qt::white);
    setPalette(labels);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(child, 0, Qt::AlignCenter);
    // Raised: a soft shadow below the button.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
}

QSize DefaultButton::sizeHint() const {
    // The width is the child's width plus 16 on each side, so the natural size fits the label; the
    // Expanding policy still lets layouts widen the button.
    return {layout()->sizeHint().width(), kHeight};
}

void DefaultButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = palette().color(QPalette::Highlight);
    if (isDown())
        fill = fill.darker(115);
    painter.setBrush(fill);
    // A radius of half the height, 22.5 for a height of 45, gives semicircular ends.
    painter.drawRoundedRect(rect(), kHeight / 2.0, kHeight / 2.0);
    if (hasFocus()) {
        painter.setPen(QPen(fill.darker(140), 2));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by 1 so its 2-wide pen stays inside the widget; its radius shrinks by
        // the same 1 to stay concentric with the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kHeight / 2.0 - 1, kHeight / 2.0 - 1);
    }
}
