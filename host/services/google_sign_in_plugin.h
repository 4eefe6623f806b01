#pragma once

#include "host/services/loopback_oauth_flow.h"

namespace engine {
class PluginRegistrar;
}

// Google account sign-in as installed desktop programs do it (system browser, loopback redirect, PKCE),
// answering the account's verified e-mail and name from the ID token. It keeps no session: each call is a
// new, independent attempt.
class GoogleSignInPlugin {
public:
    // The deployment's client: the client id built in, the endpoints from VEMORA_GOOGLE_AUTH_ENDPOINT and
    // VEMORA_GOOGLE_TOKEN_ENDPOINT or Google's own.
    static void registerWithRegistrar(engine::PluginRegistrar *registrar);
    static void registerWithRegistrar(engine::PluginRegistrar *registrar, OAuthClient client);
};
