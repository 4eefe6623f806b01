/*
 * Paints the themed card shape with a drop shadow around a column layout. A card built tappable
 * turns a left click released inside it, or Space, Return or Enter while focused, into tapped.
 * cardTile builds a separate row for such a column: the icon, a wrapping title with an optional
 * subtitle, and a trailing widget.
 */
#include "app/widgets/app_card.h"

#include "app/toolkit/theme.h"
#include "app/widgets/corner_shape.h"
#include "app/widgets/styled_text.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using vemora::toolkit::Theme;

AppCard::AppCard(bool tappable, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_tappable(tappable) {
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(8);
    if (tappable) {
        setCursor(Qt::PointingHandCursor);
        // StrongFocus lets Tab and clicks focus the card, which keyPressEvent needs and paintEvent
        // shows as a tint.
        setFocusPolicy(Qt::StrongFocus);
    }
    // The card owns the effect as its parent; the shadow is a soft black of alpha 50, two pixels
    // down.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 50));
    setGraphicsEffect(shadow);
}

void AppCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = Theme::of(this);
    const QPainterPath shape = CornerShape::card().path(rect());
    painter.fillPath(shape, theme.card);
    // An 8% tint of the accent over the card colour marks keyboard focus; cards that are not
    // tappable never draw it.
    if (m_tappable && hasFocus()) {
        QColor focus = theme.primary;
        focus.setAlphaF(0.08);
        painter.fillPath(shape, focus);
    }
}

void AppCard::mousePressEvent(QMouseEvent *event) {
    // A tappable card takes the press, so that the release that makes the tap comes back to it.
    if (m_tappable && event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void AppCard::mouseReleaseEvent(QMouseEvent *event) {
    // Only a release inside the card counts, so pressing and then dragging out gives no tap.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void AppCard::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // These keys end here without the base handler, so they are not passed on to the card's
    // parents.
    if (m_tappable && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The row is made without a parent for the caller to place; the texts take stretch 1, so long
// titles wrap rather than push the trailing widget out.
CardTile cardTile(QWidget *icon, const QString &title, const QString &subtitle, QWidget *trailing) {
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = styledText(title, 16, QFont::Medium);
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    QLabel *subtitleLabel = nullptr;
    // An empty subtitle adds no label and leaves subtitle null in the result.
    if (!subtitle.isEmpty()) {
        subtitleLabel = styledText(subtitle, 13);
        subtitleLabel->setWordWrap(true);
        texts->addWidget(subtitleLabel);
    }
    line->addLayout(texts, 1);
    if (trailing)
        line->addWidget(trailing, 0, Qt::AlignVCenter);
    return {row, titleLabel, subtitleLabel};
}
