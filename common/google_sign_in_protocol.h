#pragma once

// The method, answer keys and error codes on the Google sign-in service's channel. The service and the
// application's client both read them from here, so the two sides cannot drift apart.
namespace vemora::plugins::google_sign_in {

// Answers a map of the account's verified e-mail and display name, or no value when the member declined
// in the browser.
inline constexpr char kSignIn[] = "signIn";

inline constexpr char kEmail[] = "email";
inline constexpr char kDisplayName[] = "displayName";

// No client id built in, or an endpoint that is not safe to use.
inline constexpr char kNotConfigured[] = "not_configured";
inline constexpr char kBrowserUnavailable[] = "browser_unavailable";
// The member did not come back from the browser in time.
inline constexpr char kTimedOut[] = "timeout";
// The redirect did not carry this attempt's state: it was not the answer to our request.
inline constexpr char kStateMismatch[] = "state_mismatch";
inline constexpr char kAuthorizationFailed[] = "authorization_failed";
inline constexpr char kTokenExchangeFailed[] = "token_exchange_failed";
inline constexpr char kEmailNotVerified[] = "email_not_verified";

} // namespace vemora::plugins::google_sign_in
