#include "app/plugins/geo/geo_factory.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

namespace {

struct HashCase {
    const char *name;
    double latitude;
    double longitude;
    const char *hash;
};

using vemora::testing::PrintTo;

class GeohashOfAPoint : public ::testing::TestWithParam<HashCase> {};

TEST_P(GeohashOfAPoint, HasNineCharactersOfTheStandardAlphabet) {
    const GeoFirePoint point = GeoFactory().point(GetParam().latitude, GetParam().longitude);
    EXPECT_EQ(point.hash(), QString::fromLatin1(GetParam().hash));
}

INSTANTIATE_TEST_SUITE_P(Points, GeohashOfAPoint,
                         ::testing::Values(
                             // a coordinate equal to the middle of its interval goes to the lower half
                             HashCase{"MiddleOfBothIntervals", 0, 0, "7zzzzzzzz"},
                             // the first nine characters of the standard geohash
                             HashCase{"NorthernDenmark", 57.64911, 10.40744, "u4pruydqq"},
                             HashCase{"Bangkok", 13.7563, 100.5018, "w4rqqbr0m"},
                             // the poles and both sides of the antimeridian, at the edges of the intervals
                             HashCase{"NorthPole", 90, 0, "gzzzzzzzz"},
                             HashCase{"SouthPole", -90, 0, "5bpbpbpbp"},
                             HashCase{"EastOfTheAntimeridian", 0, 180, "rzzzzzzzz"},
                             HashCase{"WestOfTheAntimeridian", 0, -180, "2pbpbpbpb"}),
                         vemora::testing::caseName);

struct DistanceCase {
    const char *name;
    Coordinates from;
    Coordinates to;
    double km;
};

class DistanceBetweenPoints : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceBetweenPoints, IsTheGreatCircleInKilometresToThreeDecimals) {
    const DistanceCase &c = GetParam();
    const GeoFirePoint to = GeoFactory().point(c.to.latitude, c.to.longitude);
    EXPECT_DOUBLE_EQ(to.kmDistance(c.from.latitude, c.from.longitude), c.km);
    EXPECT_DOUBLE_EQ(MathUtils().kmDistance(c.to, c.from), c.km);
}

INSTANTIATE_TEST_SUITE_P(
    Points, DistanceBetweenPoints,
    ::testing::Values(DistanceCase{"OneDegreeOfLongitude", {0, 0}, {0, 1}, 111.142},
                      DistanceCase{"BangkokToTheOrigin", {13.7563, 100.5018}, {0, 0}, 11136.175},
                      DistanceCase{"SamePlace", {13.7563, 100.5018}, {13.7563, 100.5018}, 0.0},
                      // across the antimeridian the short way round
                      DistanceCase{"AcrossTheAntimeridian", {0, 179.5}, {0, -179.5}, 111.142},
                      // a quarter and half of the equator, and pole to pole
                      DistanceCase{"QuarterOfTheEquator", {0, 0}, {0, 90}, 10002.823},
                      DistanceCase{"HalfOfTheEquator", {0, 0}, {0, 180}, 20005.645},
                      DistanceCase{"PoleToPole", {90, 0}, {-90, 0}, 20005.645},
                      // every longitude at a pole is the same place
                      DistanceCase{"AroundAPole", {90, 0}, {90, 120}, 0.0}),
    vemora::testing::caseName);

TEST(GeoFirePoint, StoresTheDatabaseGeoPointBesideItsHash) {
    const QVariantMap data = GeoFactory().point(13.7563, 100.5018).data();
    EXPECT_EQ(data.keys(), QStringList({"geohash", "geopoint"}));
    EXPECT_EQ(data.value("geohash"), QVariant(QStringLiteral("w4rqqbr0m")));
    ASSERT_TRUE(data.value("geopoint").canConvert<GeoPoint>());
    EXPECT_EQ(data.value("geopoint").value<GeoPoint>(), (GeoPoint{13.7563, 100.5018}));
}

} // namespace
