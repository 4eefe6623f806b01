#pragma once

#include <QLabel>

// The application's logo, 120 × 120, centred.
class AppLogo : public QLabel {
    Q_OBJECT
public:
    explicit AppLogo(QWidget *parent = nullptr);
};
