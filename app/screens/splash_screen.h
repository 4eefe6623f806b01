#pragma once

#include <QWidget>

// The first screen of the view tree. For now it shows the application logo only.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);
};
