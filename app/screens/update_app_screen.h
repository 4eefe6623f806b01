#pragma once

#include "app/toolkit/screen.h"

// Shown instead of everything else when the settings report a newer store version; no way back.
class UpdateAppScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit UpdateAppScreen(QWidget *parent = nullptr);

protected:
    void build() override;
};
