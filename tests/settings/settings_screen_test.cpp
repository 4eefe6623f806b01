/*
 * Tests the settings screen itself: what it shows from the stored document, the distance slider,
 * the age range, the UPDATE button and the travel page. Each test opens the screen over stored
 * values through the fixture and acts through mouse events or taps. It then waits on the stored
 * document of "me", the message bar, the log and the navigator's depth, which is 2 while the
 * settings screen sits over the first page.
 */
#include "app/plugins/geo/geo_factory.h"
#include "app/screens/passport_screen.h"
#include "app/toolkit/pickers/place_picker.h"
#include "app/toolkit/range_slider.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/table_cases.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using toolkit::RangeSlider;

// Drags a handle of the range slider from the step `from` to the step `to` and lets it go.
void dragRange(RangeSlider *slider, int from, int to) {
    // The press must land on the handle's current step (`from`) to grab it; the handle is then
    // moved to the centre of step `to` and released there.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->handleCentre(from));
    QTest::mouseMove(slider, slider->handleCentre(to));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->handleCentre(to));
}

// Drags the slider's handle to its right end and lets it go.
void dragToEnd(QSlider *slider) {
    // The style options copy the slider's orientation, range and value, so the style reports the
    // rectangle where the handle is actually drawn.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    // The release point lies 40 px past the right edge, so the handle ends at the maximum whatever
    // the slider's width; the small first move comes before the jump there.
    const QPoint end(slider->width() + 40, handle.y());
    QTest::mousePress(slider, Qt::LeftButton, {}, handle);
    QTest::mouseMove(slider, QPoint(handle.x() + 5, handle.y()));
    QTest::mouseMove(slider, end);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
}

// A stored whole number such as 18 reads "18.0" in the range labels and in the tool tip, but "18 -
// 40" on the card; 20.0 km reads "20 km".
TEST_F(SettingsTest, OpensWithTheStoredValuesAndAStoredWholeNumberReadsWithItsDecimal) {
    openSettings(
        {{"user_country", "Thailand"}, {"user_locality", "Bangkok"}},
        {{"user_min_age", qlonglong(18)}, {"user_max_age", qlonglong(40)}, {"user_max_distance", 20.0}});

    EXPECT_EQ(screen()->state().selectedAgeRangeLabels(), (std::pair<QString, QString>{"18.0", "40.0"}));
    EXPECT_DOUBLE_EQ(screen()->state().selectedMaxDistance(), 20.0);
    for (const char *shown : {"Settings", "Thailand, Bangkok", "Maximum distance 20 km", "18 - 40", "Female",
                              "Your location is visible on the Discover tab",
                              "Your profile is visible on the Discover tab", "English"})
        EXPECT_TRUE(labelWithText(shown)) << shown;
    EXPECT_FALSE(switchOf("Hide location")->isChecked());
    EXPECT_FALSE(switchOf("Hide profile")->isChecked());
    EXPECT_FALSE(switchOf("Always ask for PIN")->isChecked());
    EXPECT_EQ(screen()->findChild<RangeSlider *>()->toolTip(), "18.0 - 40.0");
}

// With user_show_me removed, the card falls back to "Everyone".
TEST_F(SettingsTest, AMemberWithoutAShowMeChoiceSeesEveryone) {
    openSettings({}, {{"user_show_me", QVariant()}});
    EXPECT_TRUE(labelWithText("Everyone"));
}

// The end of the slider stores 50.0 as a double rather than an integer, and the log writes it with
// two decimals, "50.00".
TEST_F(SettingsTest, TheDistanceSliderAtItsEndStoresTheFreeMaximumWithTwoDecimals) {
    openSettings({}, {{"user_max_distance", 20.0}});
    auto *slider = screen()->findChild<QSlider *>();

    dragToEnd(slider);

    ASSERT_TRUE(settingBecomes("user_max_distance", 50.0));
    EXPECT_EQ(storedSettings().value("user_max_distance").typeId(), QMetaType::Double);
    EXPECT_TRUE(labelWithText("Maximum distance 50 km"));
    EXPECT_EQ(slider->toolTip(), "50 km");
    EXPECT_EQ(log_.count("User max distance updated -> 50.00"), 1);
    EXPECT_TRUE(log_.count("_selectedMaxDistance: 50.00") >= 1);
}

// A release of one handle of the age range, and what it stores.
struct AgeRelease {
    const char *name;
    qlonglong storedMin;
    qlonglong storedMax;
    bool lowerHandle;
    int toStep;
    qlonglong min;
    qlonglong max;
    const char *shown;
};

class AgeRangeTest : public SettingsTest, public ::testing::WithParamInterface<AgeRelease> {};

// Each case gives the starting range, the handle that is dragged, the step it is released at and
// the whole years expected. In "at38_5", steps 0 to 100 span 18 to 100 years, so step 25 is 18 +
// 25 × 82 / 100 = 38.5, which is stored as 39.
TEST_P(AgeRangeTest, StoresWholeYearsRoundedHalfUp) {
    const AgeRelease &release = GetParam();
    openSettings({}, {{"user_min_age", release.storedMin}, {"user_max_age", release.storedMax}});
    auto *slider = screen()->findChild<RangeSlider *>();

    // The drag starts from the step where the chosen handle currently stands.
    dragRange(slider, release.lowerHandle ? slider->lower() : slider->upper(), release.toStep);

    // Waits for both keys; on failure the stored pair is printed for the message.
    ASSERT_TRUE(settingBecomes("user_min_age", release.min) && settingBecomes("user_max_age", release.max))
        << storedSettings().value("user_min_age").toString().toStdString() << " "
        << storedSettings().value("user_max_age").toString().toStdString();
    // The ages must stay stored as 64-bit integers even though the labels show decimals.
    EXPECT_EQ(storedSettings().value("user_min_age").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(labelWithText(release.shown)) << release.shown;
}

INSTANTIATE_TEST_SUITE_P(Releases, AgeRangeTest,
                         ::testing::Values(AgeRelease{"at38_5", 18, 100, true, 25, 39, 100, "39 - 100"},
                                           AgeRelease{"at18", 30, 100, true, 0, 18, 100, "18 - 100"},
                                           AgeRelease{"at100", 18, 60, false, 100, 18, 100, "18 - 100"}),
                         vemora::testing::caseName);

// While the location is hidden, UPDATE only shows a message: the country stays Laos and no page is
// pushed or left behind.
TEST_F(SettingsTest, UpdateWithAHiddenLocationAsksToUnhideItAndWritesNothing) {
    openSettings({{"user_country", "Laos"}}, {{"user_hide_location", true}});

    tap(pressable(top(), "UPDATE"));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Please unhide your location to update it"; }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("me").value("user_country"), "Laos");
    EXPECT_EQ(navigator().depth(), 2);
}

// Depth 2 with the settings screen on top afterwards means no progress page was left over the
// screen.
TEST_F(SettingsTest, UpdateStoresThePlaceAndSaysSoWithNoSpinnerLeft) {
    openSettings({{"user_country", "Laos"}});

    tap(pressable(top(), "UPDATE"));

    ASSERT_TRUE(storedBecomes("user_country", "Thailand"));
    EXPECT_TRUE(spinUntil([] { return messageBarText() == "Location updated successfully"; }));
    EXPECT_TRUE(spinUntil([] { return navigator().depth() == 2 && topIsA<SettingsScreen>(); }));
}

// A refused update shows its message and keeps the stored country, yet exactly one uncaught error
// must still be recorded.
TEST_F(SettingsTest, ARefusedUpdateSaysTheLocationWasNotUpdated) {
    openSettings({{"user_country", "Laos"}});
    refuseUpdates();

    tap(pressable(top(), "UPDATE"));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "We were unable to update your location"; }));
    EXPECT_TRUE(spinUntil([] { return navigator().depth() == 2 && topIsA<SettingsScreen>(); }));
    EXPECT_EQ(storedMember("me").value("user_country"), "Laos");
    EXPECT_TRUE(spinUntil([this] { return uncaughtErrors_.size() == 1; })) << "the failure is still recorded";
}

TEST_F(SettingsTest, TravelStoresThePickedPlaceWithItsGeohash) {
    openSettings();
    tap(pressable(top(), "Travel now"));
    auto *passport = waitForTop<PassportScreen>();
    ASSERT_TRUE(passport);
    // The search text arrives as a committed input-method event, the same way typed text from an
    // input method would.
    QInputMethodEvent typing;
    typing.setCommitString("chiang");
    QCoreApplication::sendEvent(passport->findChild<QLineEdit *>(), &typing);
    auto *list = passport->findChild<QListWidget *>();
    QListWidgetItem *chiangMai = nullptr;
    // Polls until the list is visible and holds an exact "Chiang Mai" item, then clicks the centre
    // of that item's rectangle in the viewport.
    ASSERT_TRUE(spinUntil([&] {
        chiangMai = list->isVisible() ? list->findItems("Chiang Mai", Qt::MatchExactly).value(0) : nullptr;
        return chiangMai != nullptr;
    }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(chiangMai).center());

    ASSERT_TRUE(storedBecomes("user_locality", "Chiang Mai"));
    const QVariantMap stored = storedMember("me");
    EXPECT_EQ(stored.value("user_country"), "Thailand");
    // The stored point must equal GeoFactory's point for these coordinates, so the geohash is
    // stored together with the place.
    EXPECT_EQ(stored.value("user_geo_point"), GeoFactory().point(18.7883, 98.9853).data());
    EXPECT_EQ(log_.count("_goToPassportScreen() -> result: Thailand, Chiang Mai"), 1);
    EXPECT_TRUE(spinUntil([] { return topIsA<SettingsScreen>() && navigator().depth() == 2; }));
}

// Popping the passport page with no place logs an empty result; the 100 ms spin gives any late
// write time to land before the country is checked.
TEST_F(SettingsTest, LeavingTheTravelPageWithoutAPlaceStoresNothing) {
    openSettings({{"user_country", "Laos"}});
    tap(pressable(top(), "Travel now"));
    ASSERT_TRUE(waitForTop<PassportScreen>());

    navigator().pop();

    ASSERT_TRUE(spinUntil([this] { return log_.count("_goToPassportScreen() -> result: empty") == 1; }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("me").value("user_country"), "Laos");
}

} // namespace
} // namespace vemora::testing
