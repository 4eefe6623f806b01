#pragma once

#include "app/toolkit/screen.h"

// The travel page: a place picker that closes the page with the place the member chose.
class PassportScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit PassportScreen(QWidget *parent = nullptr);

protected:
    void build() override;
};
