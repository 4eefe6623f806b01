/*
 * Checks where the splash sends a starting member for each mix of saved login, stored member
 * document, PIN and PIN session, and also its logging, error reporting and layout. Each
 * RoutingCase seeds the device and backend through arrange, starts the application, then waits
 * until its shows predicate holds at the expected depth. Settling afterwards and checking again
 * shows no second navigation follows. Cases at depth 2 must also have the splash directly below
 * the top page.
 */
#include "app/models/user_model.h"
#include "app/screens/blocked_account_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/sign_up_screen.h"
#include "app/screens/splash_screen.h"
#include "app/screens/update_location_screen.h"
#include "app/screens/verification_pin_screen.h"
#include "app/screens/verification_pin_set_screen.h"
#include "app/toolkit/provider.h"
#include "app/widgets/app_logo.h"
#include "app/widgets/my_circular_progress.h"
#include "tests/splash/splash_fixture.h"
#include "tests/support/stored_edit.h"
#include "tests/support/table_cases.h"

#include <QScrollArea>
#include <QScrollBar>

#include <functional>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// The digest of PIN 123456 from UserModel's own hashing; the PIN entry case expects the screen to
// hold exactly this digest.
const QString kPin = UserModel::getPinHash("123456");

// A saved member with that PIN; a user_pin given in changes is overwritten.
QVariantMap withPin(const QString &userId, QVariantMap changes = {}) {
    changes.insert("user_pin", kPin);
    return savedMember(userId, changes);
}

// Starts from the settings of a standard member document so each case changes only the settings it
// names.
QVariantMap settingsWith(const QVariantMap &changes) {
    QVariantMap settings = memberDocument("any").value("user_settings").toMap();
    settings.insert(changes);
    return settings;
}

// Whether the splash stands right below the top page, as a plain push leaves it.
bool splashBelowTop(const toolkit::Navigator &navigator) {
    // Exactly one splash anywhere under the navigator, its route at index 0 and a depth of 2.
    const auto splashes = navigator.findChildren<SplashScreen *>();
    return navigator.depth() == 2 && splashes.size() == 1 &&
           navigator.indexOf(toolkit::nearestAncestor<toolkit::Route>(splashes.first())) == 0;
}

bool pinSetupWithoutWayBack(QWidget *top) {
    auto *pinSetup = qobject_cast<VerificationPinSetScreen *>(top);
    return pinSetup && !pinSetup->canGoBack();
}

struct RoutingCase {
    const char *name;
    // What the device and the backend hold before the start.
    std::function<void()> arrange;
    std::function<bool(QWidget *top)> shows;
    // 1: the screen replaced every page; 2: it was pushed over the splash.
    int depth;
};

class SplashRoutingTest : public SplashUiTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(SplashRoutingTest, TheStartingMemberLandsWhereTheOutcomeSays) {
    GetParam().arrange();
    startApp();
    // On failure the message names the top page's class and the depth.
    ASSERT_TRUE(spinUntil([] { return GetParam().shows(top()) && navigator().depth() == GetParam().depth; }))
        << top()->metaObject()->className() << " at depth " << navigator().depth();
    if (GetParam().depth == 2) {
        EXPECT_TRUE(splashBelowTop(navigator()));
    }
    // Routed once: nothing follows.
    settle();
    EXPECT_TRUE(GetParam().shows(top()));
    EXPECT_EQ(navigator().depth(), GetParam().depth);
}

// Everything a returning member leaves on this device: the member document, the saved login and a
// PIN session for its user_id.
void savedMemberWithSession(const QVariantMap &member) {
    storeMember(member);
    storeLogin(kSavedPhone);
    storePinSession(member.value("user_id").toString());
}

// No login leads to sign-in; a login without a member leads to sign-up for that number; no PIN or
// an empty one pushes PIN setup; a PIN without session, or with always-ask set, pushes PIN entry;
// with a session, blocked goes to the blocked page, user_hide_location false goes home, and the
// default settings go to the location update.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SplashRoutingTest,
    ::testing::Values(
        RoutingCase{"NoSavedLogin", [] {}, is<SignInScreen>, 1},
        RoutingCase{"SavedNumberWhoseMemberIsGone", [] { storeLogin(kSavedPhone); },
                    [](QWidget *top) {
                        auto *signUp = qobject_cast<SignUpScreen *>(top);
                        return signUp && signUp->phoneNumber() == kSavedPhone;
                    },
                    1},
        RoutingCase{"MemberWithAnEmptyPin",
                    [] {
                        storeMember(savedMember("u1", {{"user_pin", ""}}));
                        storeLogin(kSavedPhone);
                    },
                    pinSetupWithoutWayBack, 2},
        RoutingCase{"MemberWithoutAPin",
                    [] {
                        storeMember(savedMember("u1"));
                        storeLogin(kSavedPhone);
                    },
                    pinSetupWithoutWayBack, 2},
        RoutingCase{"PinWithoutSession",
                    [] {
                        storeMember(withPin("u1"));
                        storeLogin(kSavedPhone);
                    },
                    [](QWidget *top) {
                        auto *pinEntry = qobject_cast<VerificationPinScreen *>(top);
                        return pinEntry && pinEntry->storedPinDigest() == kPin;
                    },
                    2},
        RoutingCase{"AlwaysAskDespiteASession",
                    [] {
                        savedMemberWithSession(withPin(
                            "u1", {{"user_settings", settingsWith({{"user_always_ask_pin", true},
                                                                   {"user_hide_location", false}})}}));
                    },
                    is<VerificationPinScreen>, 2},
        RoutingCase{"SessionAndBlockedAccount",
                    [] {
                        savedMemberWithSession(withPin("u1", {{"user_status", "blocked"}}));
                    },
                    is<BlockedAccountScreen>, 1},
        RoutingCase{"SessionAndReadyAccount",
                    [] {
                        savedMemberWithSession(withPin(
                            "u1", {{"user_settings", settingsWith({{"user_hide_location", false}})}}));
                    },
                    is<HomeScreen>, 1},
        RoutingCase{"SessionAndNoLocationChoice", [] { savedMemberWithSession(withPin("u1")); },
                    is<UpdateLocationScreen>, 1},
        // The number is found on a stray document that names a member whose own document is gone.
        RoutingCase{"SessionAndMemberDocumentGone",
                    [] {
                        // The stray document holds the member under the id "gone", and the session
                        // belongs to "gone", but no document is stored under that id.
                        storeMember(withPin("gone"), "stray");
                        storeLogin(kSavedPhone);
                        storePinSession("gone");
                    },
                    is<SignInScreen>, 1}),
    vemora::testing::caseName);

class SplashTest : public SplashUiTest {};

TEST_F(SplashTest, TheOpeningLogsTheStoreVersionAndTheSavedNumber) {
    // A saved number with no member behind it leads to sign-up; the store version and the number
    // must each be logged exactly once on the way.
    storeLogin(kSavedPhone);
    LogCapture log;
    startApp();
    ASSERT_TRUE(waitForTop<SignUpScreen>());
    EXPECT_EQ(log.count("storeVersion: 1"), 1);
    EXPECT_EQ(log.count(QStringLiteral("User logged in with phone: ") + kSavedPhone), 1);
}

TEST_F(SplashTest, ALoadErrorIsLoggedAndReportedAndEndsOnSignIn) {
    // Without the failure the member would be sent on to the PIN setup.
    storeMember(savedMember("u1"));
    storeLogin(kSavedPhone);
    storeSettings({{"app_email", "help@example.org"}});
    // Nested deeper than any document can be read, as no program of ours writes it.
    editStoredDocument(cloudDir_.path(), "AppInfo", "settings",
                       "json_set(data, '$.app_email', json('" + nestedLists(70) + "'))");
    LogCapture log;
    startApp();
    // The failed load must end on sign-in alone, log one error line, report splash_init_error as a
    // crash reason and never log the store version; after settling the depth is still 1.
    ASSERT_TRUE(spinUntil([] { return qobject_cast<SignInScreen *>(top()) && navigator().depth() == 1; }));
    const QStringList errors = log.startingWith("\u26A0\uFE0F Splash init error: ");
    ASSERT_EQ(errors.size(), 1);
    // Longer than the prefix, so the line carries a description of the error.
    EXPECT_GT(errors.first().size(), QString("\u26A0\uFE0F Splash init error: ").size());
    EXPECT_TRUE(spinUntil([this] { return crashReasons().contains("splash_init_error"); }));
    EXPECT_TRUE(log.startingWith("storeVersion").isEmpty());
    settle();
    EXPECT_EQ(navigator().depth(), 1);
}

TEST_F(SplashTest, TheSplashShowsTheLogoTheNameTheDescriptionAndASpinnerAndNoControls) {
    // Shown over a running application with its own clock, so the splash does not move on during
    // the checks.
    startAppOnSignIn();
    ManualClock clock;
    SplashScreen *splash = showSplash(clock);
    const QStringList texts = visibleTexts(splash);
    EXPECT_TRUE(texts.contains("Vemora"));
    EXPECT_TRUE(texts.contains("Meet people near you and start chatting."));
    EXPECT_TRUE(splash->findChild<AppLogo *>()->isVisible());
    EXPECT_TRUE(splash->findChild<MyCircularProgress *>()->isVisible());
    // Every button inside the splash must be hidden.
    for (const QAbstractButton *button : splash->findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->isVisible());
}

TEST_F(SplashTest, TheSplashScrollsWhenTheWindowIsShort) {
    startAppOnSignIn();
    ManualClock clock;
    SplashScreen *splash = showSplash(clock);
    // Shrinking the window to 200 pixels high and processing events must give the splash's scroll
    // area a scroll range.
    root_->resize(1100, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(splash->findChild<QScrollArea *>()->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace vemora::testing
