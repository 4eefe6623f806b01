/*
 * End-to-end tests of GoogleSignIn::signIn against GoogleSignInPeer. QDesktopServices sends http
 * links to a WebBrowser that follows loopback links. A success runs browser, then /authorize, then
 * a redirect to the program's loopback listener, then POST /token; the tests afterwards inspect
 * what the peer saw. A table of failure cases, each arranged before signing in, must surface as a
 * PlatformException with a given code and message.
 */
#include "app/platform/google_sign_in.h"
#include "engine/platform_exception.h"
#include "engine/plugin_registry.h"
#include "host/services/google_sign_in_plugin.h"
#include "tests/google_sign_in/google_sign_in_peer.h"
#include "tests/google_sign_in/web_browser.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/log_capture.h"
#include "tests/support/table_cases.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using vemora::testing::blockingWait;
using vemora::testing::LogCapture;
using vemora::testing::WebBrowser;

namespace {

using vemora::testing::PrintTo;

// Peer, client and the default aud claim all use this id, so the audience check passes unless a
// case changes it.
constexpr char kClientId[] = "vemora-test-client.apps.example";

QJsonObject verifiedMember() {
    return {{"iss", "https://accounts.example"}, {"aud", kClientId},       {"sub", "1234567890"},
            {"email", "mina@vemora.example"},    {"email_verified", true}, {"name", "Mina Member"}};
}

class GoogleSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        peer.claims = verifiedMember();
        // Every http link the program opens goes to browser.open. TearDown removes the handler so
        // later tests open nothing.
        QDesktopServices::setUrlHandler("http", &browser, "open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler("http"); }

    // Registers the service with `client` as arranged by then, once per test.
    std::optional<GoogleAccount> signIn() {
        // A second call reuses the first registration, so changes to client made after the first
        // sign-in have no effect.
        if (!registry.hasPlugin("GoogleSignInPlugin"))
            GoogleSignInPlugin::registerWithRegistrar(registry.registrarForPlugin("GoogleSignInPlugin"),
                                                      client);
        return blockingWait(GoogleSignIn::signIn());
    }

    // The success page may finish loading after signIn returns. This waits for loaded only if no
    // page has arrived yet.
    void waitForThePage() {
        if (browser.page.isEmpty()) {
            QSignalSpy loaded(&browser, &WebBrowser::loaded);
            ASSERT_TRUE(loaded.wait());
        }
    }

    // Members are built in declaration order, so peer is listening before client reads its
    // endpoints.
    GoogleSignInPeer peer{kClientId};
    WebBrowser browser;
    OAuthClient client{.clientId = kClientId,
                       .authorizationEndpoint = peer.authorizationEndpoint(),
                       .tokenEndpoint = peer.tokenEndpoint()};
    engine::PluginRegistry registry;
};

TEST_F(GoogleSignInTest, TheMemberComesBackWithTheVerifiedAccount) {
    LogCapture log;
    const std::optional<GoogleAccount> account = signIn();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->email, "mina@vemora.example");
    EXPECT_EQ(account->displayName, "Mina Member");

    // The request the browser was sent with.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].toString().startsWith(peer.authorizationEndpoint().toString() + "?"));
    const QUrlQuery &request = peer.authorizationRequest;
    const auto field = [&request](const char *name) {
        return request.queryItemValue(name, QUrl::FullyDecoded);
    };
    EXPECT_EQ(field("response_type"), "code");
    EXPECT_EQ(field("client_id"), kClientId);
    EXPECT_EQ(field("scope"), "openid email profile");
    EXPECT_EQ(field("code_challenge_method"), "S256");
    // 43 base64url characters are the unpadded encoding of 32 bytes, the size of a SHA-256 digest.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(field("code_challenge")).hasMatch());
    EXPECT_GE(field("state").size(), 16);
    const QRegularExpressionMatch redirect =
        QRegularExpression("^http://127\\.0\\.0\\.1:(\\d+)$").match(field("redirect_uri"));
    ASSERT_TRUE(redirect.hasMatch()) << field("redirect_uri").toStdString();
    // The redirect goes to a loopback listener on a port of its own, not the peer's port.
    EXPECT_NE(redirect.captured(1).toUShort(), peer.authorizationEndpoint().port());

    // The code went back with the verifier of that challenge (the peer checks it before it answers).
    EXPECT_EQ(peer.exchanges, 1);
    waitForThePage();
    EXPECT_TRUE(browser.page.contains("You can close this page and return to Vemora."));

    // No log line may contain the code, the verifier or the ID token.
    for (const QString &line : log.allMessages())
        for (const QString &secret : {peer.issuedCode, peer.receivedVerifier, peer.issuedIdToken})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

TEST_F(GoogleSignInTest, EachAttemptHasItsOwnStateAndVerifier) {
    ASSERT_TRUE(signIn());
    const QUrlQuery first = peer.authorizationRequest;
    const QString firstVerifier = peer.receivedVerifier;
    ASSERT_TRUE(signIn());
    // A fresh state, challenge and verifier for every attempt, so values from one attempt are
    // useless in the next.
    EXPECT_NE(peer.authorizationRequest.queryItemValue("state"), first.queryItemValue("state"));
    EXPECT_NE(peer.authorizationRequest.queryItemValue("code_challenge"),
              first.queryItemValue("code_challenge"));
    EXPECT_NE(peer.receivedVerifier, firstVerifier);
}

TEST_F(GoogleSignInTest, DecliningInTheBrowserGivesNoAccount) {
    peer.declines = true;
    EXPECT_FALSE(signIn());
    // A declined consent never reaches the token endpoint.
    EXPECT_EQ(peer.exchanges, 0);
}

// arrange changes the peer, browser or client before sign-in. The message is matched as a
// substring. browserOpened tells whether the failure is detected before or after the browser is
// sent out.
struct FailureCase {
    const char *name;
    std::function<void(GoogleSignInPeer &, WebBrowser &, OAuthClient &)> arrange;
    const char *code;
    const char *message;
    bool browserOpened;
};

class GoogleSignInFailureTest : public GoogleSignInTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GoogleSignInFailureTest, FailsClearly) {
    const FailureCase &failure = GetParam();
    failure.arrange(peer, browser, client);
    try {
        signIn();
        FAIL() << "signed in";
    } catch (const engine::PlatformException &e) {
        EXPECT_EQ(e.code(), failure.code);
        EXPECT_TRUE(e.message().contains(failure.message)) << e.message().toStdString();
    }
    // Configuration errors must stop before anything is opened; every other case opens the browser
    // once.
    EXPECT_EQ(browser.opened.size(), failure.browserOpened ? 1 : 0);
}

const FailureCase kFailures[] = {
    {"NoClientIdBuiltIn", [](GoogleSignInPeer &, WebBrowser &, OAuthClient &c) { c.clientId.clear(); },
     "not_configured", "Google sign-in is not configured for this build", false},
    {"TokenEndpointInTheClear",
     [](GoogleSignInPeer &, WebBrowser &, OAuthClient &c) {
         // An http token endpoint is refused as not_configured before the browser opens.
         c.tokenEndpoint = QUrl("http://tokens.vemora.example/token");
     },
     "not_configured", "The token endpoint is not an HTTPS address", false},
    {"RedirectWithAnotherState",
     [](GoogleSignInPeer &p, WebBrowser &, OAuthClient &) { p.forgedState = "forged"; }, "state_mismatch",
     "another sign-in", true},
    {"AuthorizationServerError",
     [](GoogleSignInPeer &p, WebBrowser &, OAuthClient &) { p.redirectError = "server_error"; },
     "authorization_failed", "server_error", true},
    {"TokenEndpointRefusesTheCode",
     [](GoogleSignInPeer &p, WebBrowser &, OAuthClient &) { p.refusesCode = true; }, "token_exchange_failed",
     "invalid_grant", true},
    {"EmailNotVerified",
     [](GoogleSignInPeer &p, WebBrowser &, OAuthClient &) { p.claims["email_verified"] = false; },
     "email_not_verified", "no verified e-mail", true},
    {"IdTokenForAnotherProgram",
     [](GoogleSignInPeer &p, WebBrowser &, OAuthClient &) { p.claims["aud"] = "someone-else"; },
     "token_exchange_failed", "another program", true},
    {"MemberNeverComesBack",
     [](GoogleSignInPeer &, WebBrowser &b, OAuthClient &c) {
         // The browser records the link but never follows it, and the 1 ms timeout then ends the
         // wait.
         b.memberReturns = false;
         c.timeout = std::chrono::milliseconds(1);
     },
     "timeout", "not finished in the browser in time", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, GoogleSignInFailureTest, ::testing::ValuesIn(kFailures),
                         vemora::testing::caseName);

} // namespace
