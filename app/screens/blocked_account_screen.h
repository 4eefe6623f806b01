#pragma once

#include "app/toolkit/screen.h"

// Where a member whose account was blocked lands; it offers only sign-out.
class BlockedAccountScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit BlockedAccountScreen(QWidget *parent = nullptr);

protected:
    void build() override;
};
