#pragma once

#include "app/toolkit/screen.h"

// The home shell's last tab, the signed-in member's own page: the header card, the statistics, the
// card about the program and the ways out of the account.
class ProfileTab : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit ProfileTab(QWidget *parent = nullptr);

protected:
    void build() override;
};
