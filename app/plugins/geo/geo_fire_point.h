#pragma once

#include "app/platform/field_value.h"
#include "app/plugins/geo/coordinates.h"
#include "app/plugins/geo/math_utils.h"

#include <QString>
#include <QVariantMap>

// A member's place: a latitude and longitude in degrees with the nine-character geohash that orders
// members for discovery.
class GeoFirePoint {
public:
    // The keys of the stored point, `user_geo_point` in a member document.
    static constexpr char kGeoPointKey[] = "geopoint";
    static constexpr char kGeoHashKey[] = "geohash";

    GeoFirePoint(double latitude, double longitude)
        : latitude_(latitude)
        , longitude_(longitude) {}

    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }

    QString hash() const;
    GeoPoint geoPoint() const { return {latitude_, longitude_}; }
    // The stored point: the database's geo point and the hash that discovery orders by.
    QVariantMap data() const;
    Coordinates coords() const { return {latitude_, longitude_}; }

    // Kilometres, to three decimals, from the given place to this point.
    double kmDistance(double latitude, double longitude) const;

private:
    static const MathUtils &_util();

    double latitude_;
    double longitude_;
};
