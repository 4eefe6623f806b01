#pragma once

#include "app/platform/field_value.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A member as the screens see one, read from a `Users` document. Reading a member again makes a new
// record; only `userSettings` of the signed-in member is changed in place, by the screens that store
// `user_hide_location`.
struct User {
    QString userId;
    QString userPhotoLink;
    QString userFullname;
    QString userGender;
    int userBirthDay = 0;
    int userBirthMonth = 0;
    int userBirthYear = 0;
    QString userSchool;
    QString userJobTitle;
    QString userBio;
    QString userCountry;
    QString userLocality;
    GeoPoint userGeoPoint;
    QString userReferralCode;
    QString userStatus;
    bool userIsVerified = false;
    QDateTime userRegDate;
    QString userDeviceToken;
    qint64 userTotalVisits = 0;
    qint64 userTotalDisliked = 0;
    qint64 userTotalBlocked = 0;
    QVariantMap userGallery;
    std::optional<QVariantMap> userSettings;
    bool isAdmin = false;

    // Throws FieldTypeError when a required key is missing or any read key has another type.
    static User fromDocument(const QVariantMap &data);
};
