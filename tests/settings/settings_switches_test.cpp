/*
 * Tests the three settings switches: hide location, hide profile and always ask for PIN. Each test
 * opens the screen over a changed "me", taps a switch, and checks the stored document, the switch
 * itself, the card text, the log and the message bar. The failure cases divert document database
 * calls so they answer with an error, and the PIN cases read this device's PIN session through
 * PinSessionHelper, with blockingWait turning each of its results into a plain value.
 */
#include "app/helpers/pin_session_helper.h"
#include "app/models/user_model.h"
#include "app/plugins/geo/geo_factory.h"
#include "app/widgets/toggle_switch.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// Hiding stores the flag in user_settings and replaces country and locality with "Unknown" and the
// geo point with the point at 0, 0. UserModel's copy must change too, and the message bar must
// stay empty.
TEST_F(SettingsTest, HidingTheLocationStoresTheUnknownPlaceWithoutAMessage) {
    openSettings({{"user_country", "Laos"}, {"user_geo_point", GeoFactory().point(17.97, 102.6).data()}});

    tap(switchOf("Hide location"));

    ASSERT_TRUE(settingBecomes("user_hide_location", true));
    ASSERT_TRUE(storedBecomes("user_country", "Unknown"));
    const QVariantMap stored = storedMember("me");
    EXPECT_EQ(stored.value("user_locality"), "Unknown");
    EXPECT_EQ(stored.value("user_geo_point"), GeoFactory().point(0, 0).data());
    EXPECT_EQ(UserModel::instance().user().userSettings->value("user_hide_location"), true);
    EXPECT_TRUE(switchOf("Hide location")->isChecked());
    EXPECT_TRUE(labelWithText("Your location is hidden on the Discover tab"));
    EXPECT_EQ(log_.count("HideLocation: true"), 1);
    EXPECT_EQ(log_.count("Location set to Unknown"), 1);
    EXPECT_EQ(messageBarText(), "");
}

// Turning hiding off stores false, refreshes the country from Laos to Thailand and reports
// success; depth 2 means no progress page is left.
TEST_F(SettingsTest, ShowingTheLocationAgainRefreshesThePlaceAndSaysSo) {
    openSettings({{"user_country", "Laos"}}, {{"user_hide_location", true}});
    ASSERT_TRUE(switchOf("Hide location")->isChecked());

    tap(switchOf("Hide location"));

    ASSERT_TRUE(settingBecomes("user_hide_location", false));
    ASSERT_TRUE(storedBecomes("user_country", "Thailand"));
    EXPECT_TRUE(spinUntil([] { return messageBarText() == "Location updated successfully"; }));
    EXPECT_TRUE(labelWithText("Your location is visible on the Discover tab"));
    EXPECT_EQ(log_.count("HideLocation: false"), 1);
    EXPECT_TRUE(spinUntil([] { return navigator().depth() == 2; }));
}

// A member's stored status, and what the hide-profile switch does with it.
struct ProfileCase {
    const char *status;
    bool enabled;
    const char *afterTap;
};

// Prints only the status, so failure output names the case by it.
void PrintTo(const ProfileCase &profile, std::ostream *out) {
    *out << profile.status;
}

class HideProfileTest : public SettingsTest, public ::testing::WithParamInterface<ProfileCase> {};

// "active" and "hidden" flip into each other. For "flagged" the switch is disabled, so the tap
// stores nothing, and the switch is checked exactly when the status is "hidden".
TEST_P(HideProfileTest, SwitchesOnlyBetweenActiveAndHidden) {
    const ProfileCase &profile = GetParam();
    openSettings({{"user_status", profile.status}});
    ToggleSwitch *toggle = switchOf("Hide profile");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->isEnabled(), profile.enabled);
    EXPECT_EQ(toggle->isChecked(), QString(profile.status) == "hidden");

    tap(toggle);

    ASSERT_TRUE(storedBecomes("user_status", profile.afterTap));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(storedMember("me").value("user_status"), profile.afterTap);
    EXPECT_EQ(toggle->isChecked(), QString(profile.afterTap) == "hidden");
}

INSTANTIATE_TEST_SUITE_P(Statuses, HideProfileTest,
                         ::testing::Values(ProfileCase{"active", true, "hidden"},
                                           ProfileCase{"hidden", true, "active"},
                                           ProfileCase{"flagged", false, "flagged"}),
                         [](const auto &info) { return std::string(info.param.status); });

// The store now says flagged while the screen still believes hidden. The tap must keep the switch
// checked, write nothing, and log no "Profile hidden: " line.
TEST_F(SettingsTest, AMemberFlaggedSinceOpeningCannotBecomeVisibleBySwitching) {
    openSettings({{"user_status", "hidden"}});
    QVariantMap flagged = storedMember("me");
    flagged.insert("user_status", "flagged");
    putMember(flagged); // the held record still says "hidden"

    tap(switchOf("Hide profile"));

    ASSERT_TRUE(spinUntil([this] { return switchOf("Hide profile")->isChecked(); }));
    spinUntil([] { return false; }, 150);
    EXPECT_EQ(storedMember("me").value("user_status"), "flagged");
    EXPECT_TRUE(log_.startingWith("Profile hidden: ").isEmpty());
}

// A hide switch whose read or write the database refuses.
struct RefusedSwitchCase {
    const char *name;
    const char *title;
    const char *method;
};

class RefusedSwitchTest : public SettingsTest, public ::testing::WithParamInterface<RefusedSwitchCase> {};

// Every database call with the case's method gets "permission-denied" while `refusing` is true.
// The switch must fall back to off and show the generic message, and the document must be
// unchanged.
TEST_P(RefusedSwitchTest, GoesBackAndSaysSo) {
    const RefusedSwitchCase &refused = GetParam();
    openSettings({{"user_status", "active"}, {"user_country", "Laos"}});
    const QVariantMap before = storedMember("me");
    const QString method = QString::fromLatin1(refused.method);
    // Refused until the test reads what is stored.
    auto refusing = std::make_shared<bool>(true);
    divertCalls(
        channels::kDocumentDatabase,
        [method, refusing](const engine::MethodCall &call) { return *refusing && call.method == method; },
        [](const engine::MethodCall &, engine::MethodResult result) {
            result.error("permission-denied", "refused by the test");
        });

    tap(switchOf(refused.title));

    ASSERT_TRUE(spinUntil([] { return messageBarText() == "Something went wrong. Please try again."; }));
    EXPECT_TRUE(spinUntil([&] { return !switchOf(refused.title)->isChecked(); }));
    *refusing = false;
    EXPECT_EQ(storedMember("me"), before);
    EXPECT_EQ(navigator().depth(), 2) << "no spinner is left";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, RefusedSwitchTest,
    ::testing::Values(RefusedSwitchCase{"HideProfileRead", "Hide profile", cloud::method::kGet},
                      RefusedSwitchCase{"HideProfileWrite", "Hide profile", cloud::method::kUpdate},
                      RefusedSwitchCase{"HideLocationWrite", "Hide location", cloud::method::kUpdate}),
    vemora::testing::caseName);

// Always-ask switched from one value to the other, and what the next start does.
struct AlwaysAskCase {
    const char *name;
    bool before;
    bool after;
};

class AlwaysAskTest : public SettingsTest, public ::testing::WithParamInterface<AlwaysAskCase> {};

// Turning the switch on starts from a device whose session was already marked active, and turning
// it off starts from one with no session. The tap must flip the session: for "on",
// hasActiveSession becomes false and the next start prompts. For "off", it becomes true and the
// next start does not prompt.
TEST_P(AlwaysAskTest, StoresTheChoiceAndDecidesWhetherTheNextStartAsks) {
    const AlwaysAskCase &alwaysAsk = GetParam();
    // A device that has seen the right PIN when the switch is turned on; one that has not when it is turned
    // off.
    if (!alwaysAsk.before)
        blockingWait(PinSessionHelper::markSessionActive("me"));
    openSettings({}, {{"user_always_ask_pin", alwaysAsk.before}});
    ASSERT_EQ(switchOf("Always ask for PIN")->isChecked(), alwaysAsk.before);

    tap(switchOf("Always ask for PIN"));

    ASSERT_TRUE(settingBecomes("user_always_ask_pin", alwaysAsk.after));
    ASSERT_TRUE(
        spinUntil([&] { return blockingWait(PinSessionHelper::hasActiveSession("me")) != alwaysAsk.after; }));
    // The prompt decision is made from the stored document, so it must agree with the new switch
    // value.
    EXPECT_EQ(blockingWait(PinSessionHelper::shouldPromptFromUserData(storedMember("me"))), alwaysAsk.after);
}

INSTANTIATE_TEST_SUITE_P(BothWays, AlwaysAskTest,
                         ::testing::Values(AlwaysAskCase{"on", false, true},
                                           AlwaysAskCase{"off", true, false}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
