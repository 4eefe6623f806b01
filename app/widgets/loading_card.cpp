/*
 * Draws a card's loading placeholder. It fills and veils the card's outline, then lays a Shimmer
 * over the contents rect, masked by the two rounded bars of Bars. The Shimmer is made in build(),
 * where the theme can be reached, and resizeEvent keeps it on the contents rect after that.
 */
#include "app/widgets/loading_card.h"

#include "app/toolkit/shimmer.h"
#include "app/toolkit/theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The two bars of the placeholder, drawn only into the shimmer's mask.
class Bars final : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The lower bar's top sits 12 above the bottom, less its own height of 10. On a 100-high
        // widget it lies at 78, and the upper bar lies at 78 - 8 - 12 = 58, leaving a gap of 8.
        const int second = height() - 12 - 10;
        painter.drawRoundedRect(QRectF(12, second - 8 - 12, 110, 12), 6, 6);
        painter.drawRoundedRect(QRectF(12, second, 80, 10), 6, 6);
    }
};

QColor faint(QColor colour, float opacity) {
    colour.setAlphaF(opacity);
    return colour;
}

} // namespace

LoadingCard::LoadingCard(LoadingCardOptions options, QWidget *parent)
    : ContextWidget(parent)
    , m_shape(options.shape) {
    setContentsMargins(options.margin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LoadingCard::build() {
    m_shimmer = new vemora::toolkit::Shimmer(new Bars, faint(theme().surface, 0.25),
                                             faint(theme().primary, 0.1), this);
    m_shimmer->setGeometry(contentsRect());
    m_shimmer->show();
}

void LoadingCard::resizeEvent(QResizeEvent *) {
    // Null until build() has run, so a resize that comes first does nothing.
    if (m_shimmer)
        m_shimmer->setGeometry(contentsRect());
}

void LoadingCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = contentsRect();
    const QPainterPath outline = m_shape.path(card);
    painter.fillPath(outline, palette().color(QPalette::AlternateBase));
    // A veil from white at the top to grey at the bottom, under the bars.
    QLinearGradient veil(card.topLeft(), card.bottomLeft());
    veil.setColorAt(0, faint(Qt::white, 0));
    veil.setColorAt(1, faint(Qt::gray, 0.35));
    painter.fillPath(outline, veil);
}
