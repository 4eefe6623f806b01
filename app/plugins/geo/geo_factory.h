#pragma once

#include "app/plugins/geo/geo_fire_point.h"

// Makes the points that member documents store and that distances are measured between.
class GeoFactory {
public:
    GeoFirePoint point(double latitude, double longitude) const { return GeoFirePoint(latitude, longitude); }
};
