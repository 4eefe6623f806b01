/*
 * Shows the bundled logo centred, scaled smoothly to fit 120 by 120 while keeping its aspect
 * ratio.
 */
#include "app/widgets/app_logo.h"

#include "app/widgets/assets.h"

#include <QPixmap>

AppLogo::AppLogo(QWidget *parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("AppLogo"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(120, 120);
    setPixmap(QPixmap(Assets::path(QStringLiteral("assets/images/app_logo.png")))
                  .scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
