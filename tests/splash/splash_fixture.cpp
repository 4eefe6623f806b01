/*
 * Implements the splash fixtures: functions that seed the document database and shared
 * preferences, each waiting until its write has finished, and SplashUiTest steps that either start
 * the application and wait for sign-in or replace every page of the navigator.
 */
#include "tests/splash/splash_fixture.h"

#include "app/main.h"
#include "app/platform/document_database.h"
#include "app/platform/shared_preferences.h"
#include "app/screens/sign_in_screen.h"
#include "app/screens/splash_screen.h"
#include "tests/support/blocking_wait.h"

#include <QLabel>

namespace vemora::testing {

QVariantMap savedMember(const QString &userId, const QVariantMap &changes) {
    // Starts from the standard member document under kSavedPhone; each key in changes replaces the
    // key of the same name.
    QVariantMap member = memberDocument(userId, QString::fromLatin1(kSavedPhone));
    member.insert(changes);
    return member;
}

void storeMember(const QVariantMap &member, QString documentId) {
    if (documentId.isEmpty())
        documentId = member.value("user_id").toString();
    blockingWait(DocumentDatabase::instance().doc("Users/" + documentId).set(member));
}

void storeLogin(const QString &phone) {
    // Waits twice, first for the preferences instance and then for the write itself.
    blockingWait(blockingWait(SharedPreferences::getInstance())->setString("userLogin", phone));
}

void storePinSession(const QString &userId) {
    // One flag per member, under pin_session_ followed by the user id.
    blockingWait(blockingWait(SharedPreferences::getInstance())->setBool("pin_session_" + userId, true));
}

void storeSettings(const QVariantMap &settings) {
    blockingWait(DocumentDatabase::instance().doc("AppInfo/settings").set(settings));
}

void SplashUiTest::startAppOnSignIn() {
    startApp();
    ASSERT_TRUE(waitForTop<SignInScreen>());
}

SplashScreen *SplashUiTest::showSplash(ManualClock &clock) {
    // popToFirstAndReplace leaves the splash as the only page, timed by the caller's clock.
    auto *splash = new SplashScreen(clock);
    navigator().popToFirstAndReplace(splash);
    return splash;
}

void SplashUiTest::showOnly(QWidget *screen) {
    navigator().popToFirstAndReplace(screen);
    // A screen that builds its view once it stands in the tree shows it a turn later.
    ASSERT_TRUE(spinUntil([screen] { return !visibleTexts(screen).isEmpty(); }));
}

} // namespace vemora::testing
