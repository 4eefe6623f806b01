#include "app/screens/splash_screen.h"

#include "app/widgets/app_logo.h"

#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new AppLogo, 0, Qt::AlignCenter);
}
