#pragma once

#include <QDateTime>

// Where the device is, as a location service reports it.
struct Position {
    double latitude = 0;
    double longitude = 0;
    QDateTime timestamp;
    double accuracy = 0;
    double altitude = 0;
    double altitudeAccuracy = 0;
    double heading = 0;
    double headingAccuracy = 0;
    double speed = 0;
    double speedAccuracy = 0;
    bool isMocked = false;
};
