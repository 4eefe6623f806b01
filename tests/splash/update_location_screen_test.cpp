/*
 * Tests the location step: its texts, each of its two choices, a refused update and a member
 * document without settings. openWith stores and holds a member and shows the step alone; choose
 * taps a button and records, at every change of the stack, whether a modal route is on top and
 * what the message bar says, until the home shell is the only page. The checks then compare the
 * held model, which changes at once, with the stored document, which is polled because its write
 * lands later.
 */
#include "app/models/user_model.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/screens/home_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/widgets/app_bar.h"
#include "tests/splash/splash_fixture.h"
#include "tests/support/table_cases.h"

#include <QToolButton>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// One row of the parameterised tests: the case name, the button's label, and the country,
// locality, coordinates and hide flag that the choice is expected to store.
struct ChoiceCase {
    const char *name;
    const char *button;
    const char *country;
    const char *locality;
    double latitude;
    double longitude;
    bool hidden;
};

// What the member saw each time the stack changed.
struct StackMoment {
    // Whether the top route was modal at that change, which is how the progress dialog shows in
    // the stack.
    bool dialogOnTop;
    QString message;
};

class UpdateLocationTest : public SplashUiTest {
protected:
    // The held member, with `member` as its document, on the location step.
    void openWith(const QVariantMap &member) {
        startAppOnSignIn();
        storeMember(member);
        holdMember(member);
        screen_ = new UpdateLocationScreen;
        showOnly(screen_);
    }
    // Taps `button` and notes what each change of the stack showed until the home shell is the only page.
    QList<StackMoment> choose(const QString &button) {
        QList<StackMoment> moments;
        // screen_ is the connection's context, so the connection is dropped when the screen is
        // destroyed.
        QObject::connect(&navigator(), &toolkit::Navigator::stackChanged, screen_, [&moments] {
            moments.append({navigator().top().route()->options().isModal(), messageBarText()});
        });
        QAbstractButton *choice = pressable(screen_, button);
        // EXPECT rather than ASSERT, as an ASSERT cannot be used in a function that returns a
        // value; the check below keeps a missing button from being tapped through a null pointer.
        EXPECT_TRUE(choice);
        if (choice)
            tap(choice);
        // The moments are returned whether or not the home shell arrived, so the caller's checks
        // still run.
        EXPECT_TRUE(spinUntil([] { return qobject_cast<HomeScreen *>(top()) && navigator().depth() == 1; }));
        return moments;
    }

    UpdateLocationScreen *screen_ = nullptr;
};

TEST_F(UpdateLocationTest, TheStepAsksForTheLocationWithTwoChoices) {
    openWith(memberDocument("u1"));
    EXPECT_EQ(visibleTexts(screen_),
              (QStringList{"Your current location",
                           "The app needs your permission to use your device's current location.", "CONTINUE",
                           "HIDE LOCATION"}));
    EXPECT_FALSE(screen_->findChild<AppBar *>()->backButton()->isVisible());
}

class UpdateLocationChoiceTest : public UpdateLocationTest,
                                 public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(UpdateLocationChoiceTest, TheChoiceIsStoredAndTheHomeShellBecomesTheOnlyPage) {
    const ChoiceCase &choice = GetParam();
    openWith(memberDocument("u1"));
    const QList<StackMoment> moments = choose(choice.button);

    // The progress dialog opened, then closed before the message showed.
    ASSERT_GE(moments.size(), 2);
    // First change: the dialog is pushed; second: it is popped, before the message bar has any
    // text.
    EXPECT_TRUE(moments[0].dialogOnTop);
    EXPECT_FALSE(moments[1].dialogOnTop);
    EXPECT_EQ(moments[1].message, "");
    EXPECT_EQ(messageBarText(), QStringLiteral("Updated successfully! Your location is ") + choice.locality);

    // The held member's flag is checked first, as it is set before the store's write is seen.
    EXPECT_EQ(UserModel::instance().user().userSettings->value("user_hide_location"), choice.hidden);
    ASSERT_TRUE(spinUntil([&choice] { return storedMember("u1").value("user_country") == choice.country; }));
    const QVariantMap stored = storedMember("u1");
    EXPECT_EQ(stored.value("user_locality"), choice.locality);
    // For the hide case the expected point is the one GeoFactory makes from 0 and 0.
    EXPECT_EQ(stored.value("user_geo_point"), GeoFactory().point(choice.latitude, choice.longitude).data());
    EXPECT_EQ(stored.value("user_settings").toMap().value("user_hide_location"), choice.hidden);
    // The rest of the settings stay as they were.
    EXPECT_EQ(stored.value("user_settings").toMap().value("user_max_distance"), 50.0);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, UpdateLocationChoiceTest,
    ::testing::Values(ChoiceCase{"Continue", "CONTINUE", "Thailand", "Bangkok", 13.7563, 100.5018, false},
                      ChoiceCase{"HideLocation", "HIDE LOCATION", "Unknown", "Unknown", 0, 0, true}),
    vemora::testing::caseName);

// Takes the same rows, but only the button label is used; the expected values play no part.
class RefusedChoiceTest : public UpdateLocationTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RefusedChoiceTest, ARefusedChoiceStaysOnTheStepAndSaysSo) {
    openWith(memberDocument("u1"));
    // Read after the member is stored and before the tap, so it is what the refused write must
    // leave as it was.
    const QVariantMap before = storedMember("u1");
    refuseUpdates();
    tap(pressable(screen_, GetParam().button));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([this] { return navigator().depth() == 1 && top() == screen_; }));
    // A condition that never holds makes this spin for its whole span, giving a late push of the
    // home shell time to happen before the check below.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(top(), screen_) << "the home shell does not follow";
    EXPECT_EQ(storedMember("u1"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RefusedChoiceTest,
    ::testing::Values(ChoiceCase{"Continue", "CONTINUE", "Thailand", "Bangkok", 13.7563, 100.5018, false},
                      ChoiceCase{"HideLocation", "HIDE LOCATION", "Unknown", "Unknown", 0, 0, true}),
    vemora::testing::caseName);

TEST_F(UpdateLocationTest, AMemberWithoutSettingsGetsTheSettingWrittenIntoTheDocument) {
    QVariantMap member = memberDocument("u1");
    member.remove("user_settings");
    openWith(member);
    choose("HIDE LOCATION");
    // Without settings in the held member, only the stored document gains a user_settings map
    // holding the flag.
    EXPECT_FALSE(UserModel::instance().user().userSettings.has_value());
    EXPECT_TRUE(spinUntil([] {
        return storedMember("u1").value("user_settings").toMap().value("user_hide_location") == true;
    }));
}

} // namespace
} // namespace vemora::testing
