#pragma once

// A latitude and longitude in degrees, as the distance arithmetic takes them.
struct Coordinates {
    double latitude = 0;
    double longitude = 0;
};
