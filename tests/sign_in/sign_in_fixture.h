#pragma once

#include "host/services/loopback_oauth_flow.h"
#include "tests/google_sign_in/google_sign_in_peer.h"
#include "tests/google_sign_in/web_browser.h"
#include "tests/ui/ui_fixture.h"

#include <QAbstractButton>
#include <QString>
#include <QVariantMap>

namespace vemora::testing {

// The member whose Google account the peer vouches for.
inline constexpr char kGoogleEmail[] = "mina@vemora.example";

// A member who has chosen whether to show the location, so that the account check lets them in.
QVariantMap readyMember(const QString &userId, const QString &phone = QStringLiteral("+15551234567"));

// Google's sign-in from now on goes to this client.
void useGoogleClient(OAuthClient client);
// Sign in with Apple from now on answers with this credential.
void answerApple(const QVariantMap &credential);
// From now on the document database refuses every call, as a backend that cannot be reached.
void refuseDocuments();
// The document database and the preferences answer again.
void restoreServices();

// The application with the sign-in screen as its only page, Google's sign-in answered by the loopback
// peer through a stand-in browser.
class SignInUiTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores `settings` as the settings document and loads it, as the splash screen does.
    static void useSettings(const QVariantMap &settings);
    // Starts the application with `settings` stored; the splash screen goes on to sign-in.
    void openSignIn(const QVariantMap &settings = {});
    // Pushes the phone-number screen over the sign-in screen.
    void openPhoneNumberScreen(std::optional<QString> linkEmail = std::nullopt);
    // Goes back from the page on top by its app bar's back arrow.
    static void goBack();

    static QString translate(const char *key);

    GoogleSignInPeer peer_{QStringLiteral("vemora-sign-in-test.apps.example")};
    WebBrowser browser_;
};

} // namespace vemora::testing
