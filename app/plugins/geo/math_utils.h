#pragma once

#include "app/plugins/geo/coordinates.h"

#include <QString>

// Geohash encoding and great-circle distances. Stateless; points share one instance.
class MathUtils {
public:
    // The standard geohash of `precision` characters; a coordinate equal to the middle of its
    // interval goes to the lower half.
    QString encode(double latitude, double longitude, int precision) const;

    double kmDistance(const Coordinates &a, const Coordinates &b) const;

    // Haversine distance in kilometres, rounded to three decimals.
    double kmCalcDistance(double lat1, double lon1, double lat2, double lon2) const;
};
