/*
 * Derives a point's nine-character geohash, its stored map and its distances from one shared
 * MathUtils.
 */
#include "app/plugins/geo/geo_fire_point.h"

namespace {

constexpr int kHashPrecision = 9;

} // namespace

const MathUtils &GeoFirePoint::_util() {
    // Built on first use and then shared by every point.
    static const MathUtils util;
    return util;
}

QString GeoFirePoint::hash() const {
    return _util().encode(m_latitude, m_longitude, kHashPrecision);
}

QVariantMap GeoFirePoint::data() const {
    return {{kGeoPointKey, QVariant::fromValue(geoPoint())}, {kGeoHashKey, hash()}};
}

double GeoFirePoint::kmDistance(double latitude, double longitude) const {
    return _util().kmDistance(Coordinates{latitude, longitude}, coords());
}
