#pragma once

#include "app/toolkit/screen.h"

// The home shell. Until its tabs exist it shows the signed-in member's name and the card with the ways
// out of the account, and goes where the card asks.
class HomeScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget *parent = nullptr);

protected:
    void build() override;
};
