/*
 * Paints a named icon at the widget's fixed size through SvgIconRenderer, in the colour that
 * colour() works out at each paint.
 */
#include "app/widgets/svg_icon.h"

#include "app/toolkit/svg_icon_renderer.h"

#include <QPainter>

SvgIcon::SvgIcon(QString iconName, SvgIconOptions options, QWidget *parent)
    : QWidget(parent)
    , m_iconName(std::move(iconName))
    , m_colour(options.colour) {
    setFixedSize(options.width, options.height);
}

QColor SvgIcon::colour() const {
    // A given colour is resolved for this widget's place in the tree; without one, WindowText at
    // 60 % alpha is used.
    if (m_colour)
        return resolveColour(*m_colour, this);
    QColor onSurface = palette().color(QPalette::WindowText);
    onSurface.setAlphaF(0.6);
    return onSurface;
}

void SvgIcon::paintEvent(QPaintEvent *) {
    QPainter(this).drawPixmap(
        0, 0, vemora::toolkit::SvgIconRenderer::pixmap(m_iconName, size(), colour(), devicePixelRatioF()));
}
