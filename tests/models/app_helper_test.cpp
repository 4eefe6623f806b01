/*
 * Tests an AppHelper built on the shared document database inside a ModelTest fixture. The tests
 * cover loading the settings document into AppModel, opening store and policy links through the
 * url launcher channel, distances from the held member, writing a member's place, and the fixed
 * desktop answers for permission, position and address. Asynchronous calls are driven to
 * completion with blockingWait. Settings are seeded by writing "AppInfo/settings", and AppModel is
 * read only after getAppStoreVersion has run.
 */
#include "app/helpers/app_helper.h"
#include "app/models/app_model.h"
#include "app/models/user_model.h"
#include "app/platform/document_database.h"
#include "app/plugins/geo/geo_factory.h"
#include "common/channel_names.h"
#include "common/url_launcher_protocol.h"
#include "engine/method_channel.h"
#include "tests/models/model_fixture.h"
#include "tests/support/blocking_wait.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::blockingWait;
using vemora::testing::memberDocument;
using vemora::testing::ModelTest;
using vemora::testing::spinUntil;

class AppHelperTest : public ModelTest {
protected:
    // Built on the process-wide database instance, so documents written by putSettings and
    // putMember are the ones the helper reads.
    AppHelper helper{DocumentDatabase::instance()};

    // set replaces the whole document, so keys from an earlier call are dropped.
    static void putSettings(const QVariantMap &settings) {
        blockingWait(DocumentDatabase::instance().doc("AppInfo/settings").set(settings));
    }
};

TEST_F(AppHelperTest, TheStoreVersionLoadsTheSettings) {
    EXPECT_EQ(blockingWait(helper.getAppStoreVersion()), 1);
    // Before any settings document exists, appInfo holds defaults: 50 for the free account
    // distance and Google sign-in enabled.
    EXPECT_EQ(AppModel::instance().appInfo().freeAccountMaxDistance, 50.0)
        << "a missing document gives defaults";
    EXPECT_TRUE(AppModel::instance().appInfo().enaGoogleAuth);

    putSettings({{"free_account_max_distance", qlonglong(30)}, {"app_email", "help@vemora.local"}});
    // Counts changed signals, so the test can check that one load emits exactly one.
    int told = 0;
    QObject::connect(&AppModel::instance(), &AppModel::changed, &AppModel::instance(), [&] { ++told; });
    EXPECT_EQ(blockingWait(helper.getAppStoreVersion()), 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(AppModel::instance().appInfo().freeAccountMaxDistance, 30.0);

    // A mistyped edit reads as a key left out.
    putSettings({{"ena_apple_auth", "yes"}});
    // The earlier document is replaced, so appEmail falls back to empty. The string "yes" under a
    // bool key leaves enaAppleAuth at its default of true.
    blockingWait(helper.getAppStoreVersion());
    // The lambda captures the local `told` by reference, so it must be disconnected before the
    // test returns.
    QObject::disconnect(&AppModel::instance(), &AppModel::changed, nullptr, nullptr);
    EXPECT_TRUE(AppModel::instance().appInfo().enaAppleAuth);
    EXPECT_EQ(AppModel::instance().appInfo().appEmail, "");
}

TEST_F(AppHelperTest, EmptyStoreLinksCannotBeOpened) {
    blockingWait(helper.getAppStoreVersion());
    // Pointers to members, so each of the four openers gets the same check.
    for (auto open : {&AppHelper::openAppStore, &AppHelper::reviewApp, &AppHelper::openTermsPage,
                      &AppHelper::openPrivacyPage}) {
        try {
            blockingWait((helper.*open)());
            ADD_FAILURE() << "an empty link was opened";
        } catch (const std::exception &error) {
            // The link is empty because no settings document names one, so the message ends right
            // after the colon.
            EXPECT_STREQ(error.what(), "Could not launch url: ");
        }
    }
}

TEST_F(AppHelperTest, ALinkTheDesktopTakesIsNoFailureHoweverItsOpeningGoes) {
    putSettings({{"terms_of_service_url", "https://vemora.example/terms"},
                 {"privacy_policy_url", "https://vemora.example/privacy"}});
    blockingWait(helper.getAppStoreVersion());
    // A desktop that says it can open every link and then fails to, as one without a browser would.
    using namespace vemora::plugins::url_launcher;
    QStringList opened;
    // Replaces the launcher's handler. It answers true only to canLaunch, answers false to launch,
    // and records each url it is asked to launch.
    engine::MethodChannel(QString::fromLatin1(vemora::channels::kUrlLauncher))
        .setMethodCallHandler([&opened](const engine::MethodCall &call, engine::MethodResult result) {
            if (call.method == kLaunch)
                opened.append(call.arguments.toMap().value(kUrl).toString());
            result.success(call.method == kCanLaunch);
        });
    // launch reports false, yet no exception is expected: a false result from launching is not
    // treated as a failure.
    EXPECT_NO_THROW(blockingWait(helper.openTermsPage()));
    EXPECT_NO_THROW(blockingWait(helper.openPrivacyPage()));
    // Both urls arrive in call order, exactly as stored in the settings.
    EXPECT_EQ(opened, (QStringList{"https://vemora.example/terms", "https://vemora.example/privacy"}));
}

TEST_F(AppHelperTest, DistancesAreWholeKilometresFromTheHeldMember) {
    // memberDocument places m1 at latitude 0, longitude 0, so each distance below is measured from
    // there.
    holdMember(memberDocument("m1"));
    // One degree of latitude from (0, 0) comes out as 111 whole kilometres.
    EXPECT_EQ(helper.getDistanceBetweenUsers(0, 1), 111);
    EXPECT_EQ(helper.getDistanceBetweenUsers(0, 0), 0);
    EXPECT_EQ(helper.getDistanceBetweenUsers(13.7563, 100.5018), 11136);
}

TEST_F(AppHelperTest, TheLocationWriteStoresTheGivenPlace) {
    putMember(memberDocument("m1"));
    blockingWait(helper.updateUserLocation("Thailand", "Bangkok", "m1", 13.7563, 100.5018));
    const QVariantMap stored = storedMember("m1");
    EXPECT_EQ(stored.value("user_country"), "Thailand");
    EXPECT_EQ(stored.value("user_locality"), "Bangkok");
    // The stored point is a map that carries a geohash of the given coordinates next to the
    // country and locality strings.
    EXPECT_EQ(stored.value("user_geo_point").toMap().value("geohash"), "w4rqqbr0m");
}

TEST_F(AppHelperTest, TheDesktopAnswersWithFixedPlaces) {
    bool granted = false;
    // The callback runs before checkLocationPermission returns, since granted is checked with no
    // wait.
    helper.checkLocationPermission([&] { granted = true; });
    EXPECT_TRUE(granted);

    std::optional<Position> position;
    helper.getUserCurrentLocation([&](const Position &p) { position = p; });
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(position->latitude, 13.7563);
    EXPECT_EQ(position->longitude, 100.5018);
    EXPECT_FALSE(position->isMocked);

    // Two unrelated coordinate pairs both give the same Bangkok place, so the address ignores its
    // input.
    for (const auto &[latitude, longitude] : QList<std::pair<double, double>>{{0, 0}, {48.85, 2.35}}) {
        const Place place = helper.getUserAddress(latitude, longitude);
        EXPECT_EQ(place.name, "Bangkok");
        EXPECT_EQ(place.isoCountryCode, "TH");
        EXPECT_EQ(place.country, "Thailand");
        EXPECT_EQ(place.administrativeArea, "Bangkok");
        EXPECT_EQ(place.subAdministrativeArea, "Bangkok");
        EXPECT_EQ(place.locality, "Bangkok");
        EXPECT_EQ(place.street, "");
        EXPECT_EQ(place.postalCode, "");
    }
}

} // namespace
