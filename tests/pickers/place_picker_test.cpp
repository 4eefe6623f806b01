/*
 * Drives the place picker the way a member does: it pushes the picker on a host navigator at a
 * given point, types into its search field, taps a list row or the confirm row, and reads the
 * PickedPlace from the route's result. The place list is loaded once from the shipped asset and
 * shared by every test. Table-driven suites check which localities are listed nearest first, how a
 * search matches, and what the confirm row returns for the starting point or a typed coordinate.
 * One plain test checks that the shipped list has a place for each country in the country table.
 */
#include "app/constants/country_names.h"
#include "app/toolkit/pickers/place_picker.h"
#include "tests/pickers/picker_host.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vemora::toolkit;
using vemora::testing::PickerHost;

namespace {

// The function-local static reads the asset on the first call only, so every test in the process
// shares one parsed list.
const PlaceList &shippedPlaces() {
    static const PlaceList places = PlaceList::fromFile(VEMORA_SOURCE_DIR "/" + QString(kPlacesAsset));
    return places;
}

// Only the point changes between tests; the texts are the ones that shows() and the expected rows
// look for.
PlacePickerOptions optionsAt(double latitude, double longitude) {
    return {.mapsKey = "Unknown platform",
            .languageCode = "en",
            .latitude = latitude,
            .longitude = longitude,
            .nearbyHeading = "Nearby places",
            .findingPlaceText = "Finding place...",
            .noResultsText = "No results found",
            .unnamedPlaceText = "Unnamed location",
            .confirmRowText = "Tap here to select this location"};
}

class PlacePickerTest : public ::testing::Test {
protected:
    // Settling after the push lets the picker's first look-up and layout run before a test reads
    // the list or the labels.
    void open(double latitude, double longitude) {
        picker = new PlacePicker(shippedPlaces(), optionsAt(latitude, longitude));
        page = host.navigator->push(picker);
        PickerHost::settle();
    }
    // Takes the first QListWidget among the picker's children; the tests rely on the picker having
    // one.
    QListWidget *list() const { return picker->findChild<QListWidget *>(); }
    // A hidden list reads as no rows, so a search with no match compares equal to an empty list,
    // as in the NoSuchPlace case.
    QStringList shownLocalities() const {
        QStringList names;
        for (int row = 0; list()->isVisible() && row < list()->count(); ++row)
            names.append(list()->item(row)->text());
        return names;
    }
    // The text arrives as one committed input-method string rather than as key presses, which lets
    // text in any script, such as the OtherScript case, reach the field.
    void type(const QString &text) {
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QCoreApplication::sendEvent(picker->findChild<QLineEdit *>(), &typing);
        PickerHost::settle();
    }
    // Matches a substring of any visible label; a label that is still a child but hidden counts as
    // not shown.
    bool shows(const QString &text) const {
        for (auto *label : picker->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().contains(text))
                return true;
        }
        return false;
    }
    // Clicks the centre of the row's rectangle on the list's viewport, then blocks until the
    // page's result is set and converts it to a PickedPlace.
    PickedPlace tapRow(const QString &locality) {
        const auto item = list()->findItems(locality, Qt::MatchExactly).first();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
        return vemora::testing::blockingWait(page.result()).value<PickedPlace>();
    }

    PickerHost host;
    PlacePicker *picker = nullptr;
    RouteHandle page;
};

// Searches each country's name from the point 0, 0 and passes when at least one result lies in
// that country; a failure names the country.
TEST(PlaceList, HasAPlaceInEveryCountryOfTheCountryTable) {
    for (const CountryName &country : countryNames) {
        const auto places = shippedPlaces().search(country.name, 0, 0);
        EXPECT_TRUE(std::any_of(places.begin(), places.end(), [&](const Place &place) {
            return place.country == country.name;
        })) << country.name;
    }
}

// name becomes the test's name through caseName; first and second are the two localities expected
// at the top of the list.
struct NearestCase {
    const char *name;
    double latitude;
    double longitude;
    const char *first;
    const char *second;
};

using vemora::testing::PrintTo;

class NearbyTest : public PlacePickerTest, public ::testing::WithParamInterface<NearestCase> {};

// Needs at least two rows, and compares the first two in order.
TEST_P(NearbyTest, ListsThePlacesNearestToTheMarkedPointFirst) {
    open(GetParam().latitude, GetParam().longitude);
    EXPECT_TRUE(shows("Nearby places"));
    const QStringList shown = shownLocalities();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.at(0), GetParam().first);
    EXPECT_EQ(shown.at(1), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Points, NearbyTest,
                         ::testing::Values(NearestCase{"Bangkok", 13.7563, 100.5018, "Bangkok", "Pattaya"},
                                           NearestCase{"Paris", 48.80, 2.30, "Paris", "London"},
                                           NearestCase{"Sydney", -33.0, 151.0, "Sydney", "Canberra"},
                                           NearestCase{"NewYork", 40.0, -75.0, "New York", "Washington"}),
                         vemora::testing::caseName);

struct SearchCase {
    const char *name;
    const char *typed;
    QStringList shown;
};

class PlaceSearchTest : public PlacePickerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(PlaceSearchTest, ListsTheMatchingPlacesNearestFirst) {
    open(13.7563, 100.5018);
    type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(shownLocalities(), GetParam().shown);
    // The no-results text is visible exactly when the expected list is empty, and the nearby
    // heading is hidden during any search.
    EXPECT_EQ(shows("No results found"), GetParam().shown.isEmpty());
    EXPECT_FALSE(shows("Nearby places"));
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PlaceSearchTest,
    ::testing::Values(SearchCase{"PartOfALocality", "chiang", {"Chiang Mai"}},
                      SearchCase{"Country", "Cambodia", {"Siem Reap", "Phnom Penh"}},
                      SearchCase{"WithoutAccentsAndCapitals", "sao paulo", {"São Paulo"}},
                      SearchCase{"WithoutAccent", "Bogota", {"Bogotá"}},
                      SearchCase{"NoSuchPlace", "Atlantis", {}}, SearchCase{"OtherScript", "กรุงเทพ", {}}),
    vemora::testing::caseName);

// One tap both emits placePicked once and closes the page, leaving the host's home screen as the
// only route.
TEST_F(PlacePickerTest, ATappedPlaceClosesThePageWithItsPositionCountryAndLocality) {
    open(13.7563, 100.5018);
    QSignalSpy picked(picker, &PlacePicker::placePicked);
    const PickedPlace place = tapRow("Chiang Mai");
    EXPECT_DOUBLE_EQ(place.latitude, 18.7883);
    EXPECT_DOUBLE_EQ(place.longitude, 98.9853);
    EXPECT_EQ(place.country, "Thailand");
    EXPECT_EQ(place.locality, "Chiang Mai");
    EXPECT_EQ(picked.size(), 1);
    EXPECT_EQ(host.navigator->depth(), 1);
}

struct MarkedCase {
    const char *name;
    const char *typed; // empty: the starting point
    double latitude;
    double longitude;
    const char *country;
    const char *locality;
};

class MarkedPointTest : public PlacePickerTest, public ::testing::WithParamInterface<MarkedCase> {};

// Pushes without open() so that the finding text can be checked before settle() lets the look-up
// run.
TEST_P(MarkedPointTest, TheConfirmRowPicksTheMarkedPointWithTheNamesAroundIt) {
    picker = new PlacePicker(shippedPlaces(), optionsAt(13.75, 100.49));
    page = host.navigator->push(picker);
    EXPECT_TRUE(shows("Finding place...")); // until the look-up has run
    PickerHost::settle();
    // An empty typed string skips typing, so the confirm row picks the starting point.
    if (*GetParam().typed)
        type(GetParam().typed);
    EXPECT_FALSE(shows("Finding place..."));
    // The confirm row is found by its object name, confirmRow.
    QTest::mouseClick(picker->findChild<QAbstractButton *>("confirmRow"), Qt::LeftButton);
    const auto place = vemora::testing::blockingWait(page.result()).value<PickedPlace>();
    EXPECT_DOUBLE_EQ(place.latitude, GetParam().latitude);
    EXPECT_DOUBLE_EQ(place.longitude, GetParam().longitude);
    EXPECT_EQ(place.country, GetParam().country);
    EXPECT_EQ(place.locality, GetParam().locality);
}

// A typed point can be separated by a comma and a space or by a space; a point far from the listed
// places still gets a country but takes the unnamed-place text as its locality.
INSTANTIATE_TEST_SUITE_P(
    Points, MarkedPointTest,
    ::testing::Values(MarkedCase{"StartingPoint", "", 13.75, 100.49, "Thailand", "Bangkok"},
                      MarkedCase{"TypedWithComma", "34.7, 135.5", 34.7, 135.5, "Japan", "Osaka"},
                      MarkedCase{"TypedFarFromPlaces", "-4.5 37.0", -4.5, 37.0, "Kenya", "Unnamed location"}),
    vemora::testing::caseName);

// Escape in the search field closes the page with an invalid result, and the host is back on its
// home screen.
TEST_F(PlacePickerTest, GoingBackGivesNothing) {
    open(13.7563, 100.5018);
    QTest::keyClick(picker->findChild<QLineEdit *>(), Qt::Key_Escape);
    EXPECT_FALSE(vemora::testing::blockingWait(page.result()).isValid());
    EXPECT_EQ(host.navigator->depth(), 1);
}

} // namespace
