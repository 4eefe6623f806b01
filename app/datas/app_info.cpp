/*
 * Builds the settings record from the settings document's map. A missing or null key, or a value
 * of another type, falls back to the struct's own defaults.
 */
#include "app/datas/app_info.h"

#include "app/datas/document_fields.h"

AppInfo AppInfo::fromDocument(const QVariantMap &data) {
    const DocumentFields fields(data);
    // Default-constructed, so the fallbacks follow the member initialisers: 50, true and true.
    const AppInfo defaults;

    // Read only to refuse a document of the wrong shape.
    fields.integerOr(QStringLiteral("android_app_current_version"), 1);
    fields.integerOr(QStringLiteral("ios_app_current_version"), 1);
    fields.booleanOr(QStringLiteral("ena_facebook_auth"), true);
    fields.textOr(QStringLiteral("agora_app_id"));

    // Text keys fall back to an empty string. An integer `free_account_max_distance` such as 30 is
    // accepted and read as 30.0.
    return AppInfo{
        .appAndroidPackageName = fields.textOr(QStringLiteral("android_package_name")),
        .iosAppId = fields.textOr(QStringLiteral("ios_app_id")),
        .appEmail = fields.textOr(QStringLiteral("app_email")),
        .privacyPolicyUrl = fields.textOr(QStringLiteral("privacy_policy_url")),
        .termsOfServiceUrl = fields.textOr(QStringLiteral("terms_of_service_url")),
        .freeAccountMaxDistance =
            fields.numberOr(QStringLiteral("free_account_max_distance"), defaults.freeAccountMaxDistance),
        .enaAppleAuth = fields.booleanOr(QStringLiteral("ena_apple_auth"), defaults.enaAppleAuth),
        .enaGoogleAuth = fields.booleanOr(QStringLiteral("ena_google_auth"), defaults.enaGoogleAuth),
    };
}
