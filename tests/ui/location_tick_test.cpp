/*
 * Tests the periodic location update, both updateLocationTick run directly by tick and the timer
 * started by startLocationTimer on a ManualClock whose advance makes time pass. LogCapture records
 * the tick's log lines, tickLines strips the crash-report lines from them, and crashReasons gives
 * what was reported. The cases cover a tick before any member is held and a held member with no
 * signed-in user. They also cover each shape of the member's user_settings, checked against
 * whether the locality is written to the stored member.
 */
#include "app/main.h"
#include "app/models/user_model.h"
#include "app/platform/cloud_auth.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"
#include "tests/toolkit/manual_clock.h"
#include "tests/ui/ui_fixture.h"

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

using namespace std::chrono_literals;

class LocationTickTest : public ModelTest {
protected:
    // Signs in anonymously and waits for it to finish before the test goes on.
    static void signIn() { blockingWait(CloudAuth::instance().signInAnonymously()); }
    // Runs one tick and lets its started write reach the store.
    static void tick() {
        blockingWait(updateLocationTick());
        // A predicate that never holds makes this a plain 100 ms wait, time for the started write
        // to reach the store.
        spinUntil([] { return false; }, 100);
    }
    // The lines of the ticks, without those the crash reporting service writes in this process.
    static QStringList tickLines(const LogCapture &log) {
        QStringList lines = log.lines();
        lines.removeIf([](const QString &line) { return line.startsWith("Crash report recorded"); });
        return lines;
    }
};

// First in this program: until a member has been held, the model has none.
TEST_F(LocationTickTest, ATickBeforeAnyMemberIsHeldIsCaughtLoggedAndReportedAndTheTimerRunsOn) {
    signIn();
    ManualClock clock;
    LogCapture log;
    startLocationTimer(clock);
    // One second short of the interval, so no tick has fired yet.
    clock.advance(kLocationTickInterval - 1s);
    EXPECT_TRUE(tickLines(log).isEmpty());

    // The second that completes the interval fires the first tick.
    clock.advance(1s);
    ASSERT_TRUE(spinUntil([&log] { return tickLines(log).size() == 2; }));
    EXPECT_EQ(tickLines(log), (QStringList{"Update location timer fired!",
                                           "Update location Timer failed! No member is signed in"}));
    // The failure is reported under update_location_timer as well as logged.
    EXPECT_TRUE(spinUntil([this] { return crashReasons() == QStringList{"update_location_timer"}; }));

    // A further full interval fires again, so the failure did not stop the timer; two more lines
    // and a second report follow.
    clock.advance(kLocationTickInterval);
    EXPECT_TRUE(spinUntil([&log] { return tickLines(log).size() == 4; }));
    EXPECT_TRUE(spinUntil([this] { return crashReasons().size() == 2; }));
}

TEST_F(LocationTickTest, WithoutASignedInUserEveryTickOnlyLogsTheSkip) {
    // A member is stored and held, but signIn is not called in this test.
    putMember(memberDocument("u1"));
    holdMember(memberDocument("u1"));
    LogCapture log;
    tick();
    tick();
    EXPECT_EQ(tickLines(log), QStringList(2, "Update location timer skipped — user not authenticated."));
    // No write happened, so the locality stays empty.
    EXPECT_EQ(storedMember("u1").value("user_locality"), "");
}

struct SettingsCase {
    const char *name;
    std::optional<QVariant> hideLocation; // no value: no settings map at all
    bool writes;
};

class LocationSettingsTest : public LocationTickTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(LocationSettingsTest, OnlyAHiddenLocationSkipsTheWrite) {
    QVariantMap member = memberDocument("u1");
    // No value in the case: the settings map is removed altogether.
    if (!GetParam().hideLocation) {
        member.remove("user_settings");
    } else if (GetParam().hideLocation->isValid()) {
        QVariantMap settings = member.value("user_settings").toMap();
        settings.insert("user_hide_location", *GetParam().hideLocation);
        // The map was changed as a copy, so it has to be put back into the member.
        member.insert("user_settings", settings);
    }
    putMember(member);
    holdMember(member);
    signIn();
    LogCapture log;
    tick();

    ASSERT_FALSE(tickLines(log).isEmpty());
    EXPECT_EQ(tickLines(log).first(), "Update location timer fired!");
    const QString next =
        GetParam().writes ? "Update location success!" : "User has hidden location, skipping update.";
    EXPECT_TRUE(tickLines(log).contains(next)) << tickLines(log).join(" | ").toStdString();
    const QString locality = GetParam().writes ? "Bangkok" : "";
    // A written locality reaches the store later, so this waits; a skipped one stays empty.
    EXPECT_TRUE(spinUntil([&] { return storedMember("u1").value("user_locality") == locality; }));
    EXPECT_TRUE(crashReasons().isEmpty());
}

// Only a boolean true hides the location: the text "true", false, a missing key and missing
// settings all write.
INSTANTIATE_TEST_SUITE_P(Settings, LocationSettingsTest,
                         ::testing::Values(SettingsCase{"noSettings", std::nullopt, true},
                                           SettingsCase{"keyMissing", QVariant(), true},
                                           SettingsCase{"shown", QVariant(false), true},
                                           SettingsCase{"hiddenAsText", QVariant("true"), true},
                                           SettingsCase{"hidden", QVariant(true), false}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
