#pragma once

#include <QCoroTask>
#include <QString>

// What Sign in with Apple answers for an Apple ID.
struct AppleIdCredential {
    QString userIdentifier;
    QString email;
    QString givenName;
    QString familyName;
};

namespace AppleSignIn {

// Asks for the e-mail and full name. Fails with engine::PlatformException when no credential is given,
// the member's cancel included.
QCoro::Task<AppleIdCredential> getAppleIdCredential();

} // namespace AppleSignIn
