#include "app/widgets/svg_icon.h"

#include "app/toolkit/svg_icon_renderer.h"
#include "app/widgets/assets.h"

#include <QPainter>

SvgIcon::SvgIcon(QString assetPath, SvgIconOptions options, QWidget *parent)
    : QWidget(parent)
    , m_assetPath(std::move(assetPath))
    , m_colour(options.colour) {
    setFixedSize(options.width, options.height);
}

QColor SvgIcon::colour() const {
    if (m_colour)
        return resolveColour(*m_colour, this);
    QColor onSurface = palette().color(QPalette::WindowText);
    onSurface.setAlphaF(0.6);
    return onSurface;
}

void SvgIcon::paintEvent(QPaintEvent *) {
    QPainter(this).drawPixmap(0, 0,
                              vemora::toolkit::SvgIconRenderer::pixmap(Assets::path(m_assetPath), size(),
                                                                       colour(), devicePixelRatioF()));
}
