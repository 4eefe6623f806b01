#pragma once

#include "app/toolkit/navigator.h"
#include "tests/toolkit/manual_clock.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QString>
#include <QVariantMap>

class SplashScreen;

namespace vemora::testing {

inline constexpr char kSavedPhone[] = "+66811112222";

// A member found by the saved phone number, with `changes` over the document sign-up leaves.
QVariantMap savedMember(const QString &userId, const QVariantMap &changes = {});
// Stores `member` as `Users/{documentId}`; by default the document of its own `user_id`.
void storeMember(const QVariantMap &member, QString documentId = {});
// The phone number of the member who signed in last on this device.
void storeLogin(const QString &phone);
// The member does not have to type the PIN on this device.
void storePinSession(const QString &userId);
void storeSettings(const QVariantMap &settings);

// The application over a fresh backend, for the screens a starting member meets.
class SplashUiTest : public UiTest {
protected:
    // Starts the application and waits until its own splash has sent the member, who has not signed in
    // on this device, to sign-in.
    void startAppOnSignIn();
    // Replaces every page with a splash timed by `clock`.
    static SplashScreen *showSplash(ManualClock &clock);
    // Replaces every page with `screen` and waits until its texts show.
    static void showOnly(QWidget *screen);

    // Lets the turns of the event loop that started work needs pass.
    static void settle() {
        spinUntil([] { return false; }, 100);
    }
};

} // namespace vemora::testing
