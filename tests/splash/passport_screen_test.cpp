/*
 * Tests the passport screen, a place picker pushed over sign-in for a member stored and held with
 * a position in Chiang Mai. SetUp pushes the screen and hands its route to keepResult, so the
 * value the page closes with can be inspected after the event loop delivers it. Going back must
 * give an invalid QVariant; confirming the marked point or choosing a search result must give a
 * PickedPlace with position, country and locality, and both return to sign-in.
 */
#include "app/plugins/geo/geo_factory.h"
#include "app/screens/passport_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/toolkit/pickers/place_picker.h"
#include "app/widgets/app_bar.h"
#include "tests/splash/splash_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace vemora::testing {
namespace {

using toolkit::PickedPlace;

// Chiang Mai, one of the offline list's places.
constexpr double kMemberLatitude = 18.7883;
// Expected back exactly when the marked place is confirmed, and shown in the nearby row as
// 18.7883, 98.9853.
constexpr double kMemberLongitude = 98.9853;

// Leaves *result empty until the page closes, then stores the closing value; tests poll has_value,
// and the optional is a fixture member so it outlives the page.
QCoro::Task<> keepResult(toolkit::RouteHandle page, std::optional<QVariant> *result) {
    auto closing = page.result();
    *result = co_await std::move(closing);
}

class PassportScreenTest : public SplashUiTest {
protected:
    void SetUp() override {
        SplashUiTest::SetUp();
        startAppOnSignIn();
        QVariantMap member = memberDocument("u1");
        // The geo point gives the picker the member's position, which the tests expect as the
        // marked place.
        member.insert("user_geo_point", GeoFactory().point(kMemberLatitude, kMemberLongitude).data());
        storeMember(member);
        holdMember(member);
        screen_ = new PassportScreen;
        keepResult(navigator().push(screen_), &result_);
        // The pushed screen builds its view a turn later, so SetUp waits until it shows any text.
        ASSERT_TRUE(spinUntil([this] { return !visibleTexts(screen_).isEmpty(); }));
    }

    // The picker's confirm row, once the marked point has been looked up.
    QAbstractButton *confirmRow() const {
        // Looked up first, then the wait runs until the lookup text is gone; the wait's outcome is
        // ignored, so callers assert on the returned row.
        auto *row = screen_->findChild<QAbstractButton *>("confirmRow");
        spinUntil([this] {
            const QStringList texts = visibleTexts(screen_);
            return texts.contains("Tap here to select this place") && !texts.contains("Finding place...");
        });
        return row;
    }

    PassportScreen *screen_ = nullptr;
    std::optional<QVariant> result_;
};

TEST_F(PassportScreenTest, ThePageIsThePlacePickerAroundTheMembersPlace) {
    ASSERT_TRUE(confirmRow());
    const QStringList texts = visibleTexts(screen_);
    EXPECT_EQ(texts.first(), "Travel to any country or city");
    EXPECT_TRUE(texts.contains("Tap here to select this place"));
    EXPECT_TRUE(texts.contains("Nearby places"));
    // The nearby row shows the place name and, on a second line, its coordinates.
    EXPECT_TRUE(texts.contains("Chiang Mai, Thailand\n18.7883, 98.9853"));
}

TEST_F(PassportScreenTest, GoingBackReturnsNoPlace) {
    tap(screen_->findChild<AppBar *>()->backButton());
    ASSERT_TRUE(spinUntil([this] { return result_.has_value(); }));
    // Going back closes with a value, but an invalid one, and leaves sign-in on top.
    EXPECT_FALSE(result_->isValid());
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
}

TEST_F(PassportScreenTest, ConfirmingTheMarkedPlaceReturnsItsPositionCountryAndCity) {
    QAbstractButton *row = confirmRow();
    ASSERT_TRUE(row);
    tap(row);
    ASSERT_TRUE(spinUntil([this] { return result_.has_value(); }));
    ASSERT_TRUE(result_->canConvert<PickedPlace>());
    const auto place = result_->value<PickedPlace>();
    EXPECT_EQ(place.latitude, kMemberLatitude);
    EXPECT_EQ(place.longitude, kMemberLongitude);
    EXPECT_EQ(place.country, "Thailand");
    EXPECT_EQ(place.locality, "Chiang Mai");
    EXPECT_TRUE(qobject_cast<SignInScreen *>(top()));
}

TEST_F(PassportScreenTest, PickingAFoundPlaceReturnsThatPlace) {
    ASSERT_TRUE(confirmRow());
    // Typing into the search field fills the list; its first item must be Bangkok before it is
    // clicked at its centre.
    QTest::keyClicks(screen_->findChild<QLineEdit *>(), "Bangkok");
    auto *list = screen_->findChild<QListWidget *>();
    ASSERT_TRUE(spinUntil([list] { return list->count() > 0 && list->item(0)->text() == "Bangkok"; }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(spinUntil([this] { return result_.has_value(); }));
    const auto place = result_->value<PickedPlace>();
    // Bangkok's coordinates, looked up from the offline list of places.
    EXPECT_EQ(place.latitude, 13.7563);
    EXPECT_EQ(place.longitude, 100.5018);
    EXPECT_EQ(place.country, "Thailand");
    EXPECT_EQ(place.locality, "Bangkok");
}

} // namespace
} // namespace vemora::testing
