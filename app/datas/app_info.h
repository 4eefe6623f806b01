#pragma once

#include <QString>
#include <QVariantMap>

// The application-wide settings, read from the document `AppInfo/settings`.
struct AppInfo {
    QString appAndroidPackageName;
    QString iosAppId;
    QString appEmail;
    QString privacyPolicyUrl;
    QString termsOfServiceUrl;
    // The defaults are those of a missing key.
    double freeAccountMaxDistance = 50;
    bool enaAppleAuth = true;
    bool enaGoogleAuth = true;

    // The collection and id of the settings document.
    static constexpr char kCollection[] = "AppInfo";
    static constexpr char kDocumentId[] = "settings";

    // Every key may be missing (an empty map stands for a missing document); a key of another type
    // throws FieldTypeError.
    static AppInfo fromDocument(const QVariantMap &data);
};
