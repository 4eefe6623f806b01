/*
 * Implements the sign-in fixture and its free helpers. SetUp points Google sign-in at the loopback
 * peer with fixed identity claims and sends http URLs opened through QDesktopServices to browser_;
 * TearDown removes that handler. Settings are written to the AppInfo/settings document before the
 * app loads them, and openPhoneNumberScreen builds on openSignIn. The channel helpers either set a
 * method channel's handler (answerApple, refuseDocuments) or register plugins again
 * (useGoogleClient, restoreServices). Each effect lasts until another of them replaces it.
 */
#include "tests/sign_in/sign_in_fixture.h"

#include "app/helpers/app_helper.h"
#include "app/toolkit/app_localizations.h"
#include "app/main.h"
#include "app/platform/document_database.h"
#include "app/screens/phone_number_screen.h"
#include "app/screens/sign_in_screen.h"
#include "app/widgets/app_bar.h"
#include "common/channel_names.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "host/services/document_database_plugin.h"
#include "host/services/google_sign_in_plugin.h"
#include "plugins/shared_preferences/shared_preferences_plugin.h"
#include "tests/support/blocking_wait.h"

#include <QDesktopServices>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>

namespace vemora::testing {

// Starts from memberDocument and sets user_hide_location to true inside user_settings. Without
// that choice, the account check opens the location step, as the NoLocationChoice rows show.
QVariantMap readyMember(const QString &userId, const QString &phone) {
    QVariantMap member = memberDocument(userId, phone);
    QVariantMap settings = member.value("user_settings").toMap();
    settings.insert("user_hide_location", true);
    member.insert("user_settings", settings);
    return member;
}

void SignInUiTest::SetUp() {
    UiTest::SetUp();
    // The identity the peer vouches for. Its email is kGoogleEmail, which the tests match against
    // stored members' user_email.
    peer_.claims = {{"iss", "https://accounts.example"},
                    {"aud", "vemora-sign-in-test.apps.example"},
                    {"sub", "1234567890"},
                    {"email", kGoogleEmail},
                    {"email_verified", true},
                    {"name", "Mina Member"}};
    // Google's authorization page is opened as an http URL; this sends it to browser_'s open slot
    // instead of the system browser.
    QDesktopServices::setUrlHandler("http", &browser_, "open");
    // The client id equals the aud claim above, and both endpoints point at the peer.
    useGoogleClient({.clientId = "vemora-sign-in-test.apps.example",
                     .authorizationEndpoint = peer_.authorizationEndpoint(),
                     .tokenEndpoint = peer_.tokenEndpoint()});
}

void SignInUiTest::TearDown() {
    // Without this, later tests would still send http URLs to this test's browser_.
    QDesktopServices::unsetUrlHandler("http");
    UiTest::TearDown();
}

void SignInUiTest::useSettings(const QVariantMap &settings) {
    // Writes the settings, then makes getAppStoreVersion load them into the app. Both steps are
    // awaited, so the new settings are in effect when this returns.
    blockingWait(DocumentDatabase::instance().doc("AppInfo/settings").set(settings));
    blockingWait(AppHelper(DocumentDatabase::instance()).getAppStoreVersion());
}

void SignInUiTest::openSignIn(const QVariantMap &settings) {
    // Stored before startApp so that the splash screen loads these settings on its way to sign-in.
    blockingWait(DocumentDatabase::instance().doc("AppInfo/settings").set(settings));
    // No phone number is saved on this device: the splash screen loads the settings and goes to sign-in.
    startApp();
    ASSERT_TRUE(waitForTop<SignInScreen>());
    // Depth 1 means the splash page was replaced, leaving sign-in as the only page.
    ASSERT_EQ(navigator().depth(), 1);
}

void SignInUiTest::openPhoneNumberScreen(std::optional<QString> linkEmail) {
    openSignIn();
    // linkEmail moves into the screen; nullopt means the screen has no email to link.
    navigator().push(new PhoneNumberScreen(std::move(linkEmail)));
    ASSERT_TRUE(waitForTop<PhoneNumberScreen>());
}

void useGoogleClient(OAuthClient client) {
    // Registering the plugin again with client makes later Google sign-ins use it; an empty
    // OAuthClient gives the not_configured failure the provider tests expect.
    engine::PluginRegistry registry;
    GoogleSignInPlugin::registerWithRegistrar(registry.registrarForPlugin("GoogleSignInPlugin"),
                                              std::move(client));
}

void answerApple(const QVariantMap &credential) {
    // Every call on the Apple channel, whatever its method, succeeds with credential.
    engine::MethodChannel(QString::fromLatin1(channels::kAppleSignIn))
        .setMethodCallHandler([credential](const engine::MethodCall &, engine::MethodResult result) {
            result.success(credential);
        });
}

void refuseDocuments() {
    // Every call on the database channel fails with code unavailable and this message, both of
    // which appear in the provider-failure log lines.
    engine::MethodChannel(QString::fromLatin1(channels::kDocumentDatabase))
        .setMethodCallHandler([](const engine::MethodCall &, engine::MethodResult result) {
            result.error("unavailable", "the database cannot be reached");
        });
}

// Registering both plugins again replaces the refusing handler, so database and preferences calls
// are answered again.
void restoreServices() {
    engine::PluginRegistry registry;
    DocumentDatabasePlugin::registerWithRegistrar(registry.registrarForPlugin("DocumentDatabasePlugin"));
    SharedPreferencesPlugin::registerWithRegistrar(registry.registrarForPlugin("SharedPreferencesPlugin"));
}

void SignInUiTest::goBack() {
    // The back button may only become visible after the page transition, so the tap waits for it.
    QToolButton *back = top()->findChild<AppBar *>()->backButton();
    ASSERT_TRUE(spinUntil([back] { return back->isVisible(); }));
    tap(back);
}

QString SignInUiTest::translate(const char *key) {
    // Looks up translations through the top page's localizations, so the strings match what that
    // page shows.
    return AppLocalizations::of(top()).translate(QString::fromLatin1(key));
}

} // namespace vemora::testing
