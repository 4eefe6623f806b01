#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The Google account a member signed in with.
struct GoogleAccount {
    // Verified by Google.
    QString email;
    QString displayName;
};

namespace GoogleSignIn {

// Opens the system browser at Google's sign-in. No account when the member declined there; fails with
// engine::PlatformException otherwise (not configured for this build, not finished in time, refused).
QCoro::Task<std::optional<GoogleAccount>> signIn();

} // namespace GoogleSignIn
