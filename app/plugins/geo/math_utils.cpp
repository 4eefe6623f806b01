#include "app/plugins/geo/math_utils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kBase32[] = "0123456789bcdefghjkmnpqrstuvwxyz";
constexpr double kDegreesToRadians = 0.017453292519943295;
// Twice the Earth radius (6,367,994.65 m) that our stored distances have always used.
constexpr double kEarthDiameterMetres = 12735989.3;

} // namespace

QString MathUtils::encode(double latitude, double longitude, int precision) const {
    double latitudeRange[] = {-90.0, 90.0};
    double longitudeRange[] = {-180.0, 180.0};
    bool longitudeBit = true;
    int bitCount = 0;
    int charIndex = 0;
    QString hash;
    hash.reserve(precision);
    while (hash.size() < precision) {
        double *range = longitudeBit ? longitudeRange : latitudeRange;
        const double value = longitudeBit ? longitude : latitude;
        const double middle = (range[0] + range[1]) / 2;
        charIndex <<= 1;
        if (value > middle) {
            charIndex |= 1;
            range[0] = middle;
        } else {
            range[1] = middle;
        }
        longitudeBit = !longitudeBit;
        if (++bitCount == 5) {
            hash.append(QChar::fromLatin1(kBase32[charIndex]));
            bitCount = 0;
            charIndex = 0;
        }
    }
    return hash;
}

double MathUtils::kmDistance(const Coordinates &a, const Coordinates &b) const {
    return kmCalcDistance(a.latitude, a.longitude, b.latitude, b.longitude);
}

double MathUtils::kmCalcDistance(double lat1, double lon1, double lat2, double lon2) const {
    const double phi1 = lat1 * kDegreesToRadians;
    const double phi2 = lat2 * kDegreesToRadians;
    const double halfDeltaLatitude = std::sin((phi1 - phi2) / 2);
    const double halfDeltaLongitude = std::sin((lon1 - lon2) * kDegreesToRadians / 2);
    // Rounding can push `a` a hair past 1 for antipodal points, where the square root would fail.
    const double a = std::clamp(halfDeltaLatitude * halfDeltaLatitude +
                                    std::cos(phi1) * std::cos(phi2) * halfDeltaLongitude * halfDeltaLongitude,
                                0.0, 1.0);
    const double km = std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthDiameterMetres / 1000;
    // Rounded through its three-decimal text, so that every caller sees the same figure.
    return QString::number(km, 'f', 3).toDouble();
}
