#pragma once

#include <QString>

// A place the member picked on the map for travelling: where it is and what it is called.
struct LocationResult {
    double latitude = 0;
    double longitude = 0;
    QString country;
    QString locality;
};
