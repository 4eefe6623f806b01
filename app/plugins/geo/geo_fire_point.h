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
        : m_latitude(latitude)
        , m_longitude(longitude) {}

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

    QString hash() const;
    GeoPoint geoPoint() const { return {m_latitude, m_longitude}; }
    // The stored point: the database's geo point and the hash that discovery orders by.
    QVariantMap data() const;
    Coordinates coords() const { return {m_latitude, m_longitude}; }

    // Kilometres, to three decimals, from the given place to this point.
    double kmDistance(double latitude, double longitude) const;

private:
    static const MathUtils &_util();

    double m_latitude;
    double m_longitude;
};
