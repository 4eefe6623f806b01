#pragma once

#include "app/toolkit/screen.h"

#include <QString>

// What the program is: its logo, name, two descriptions, a share button and the version of this build.
class AboutScreen : public vemora::toolkit::Screen {
    Q_OBJECT
public:
    explicit AboutScreen(QWidget *parent = nullptr);

    // The platform and version this program was built as ("Linux v1.0.0").
    static QString versionLine();

protected:
    void build() override;
};
