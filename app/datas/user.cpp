#include "app/datas/user.h"

#include "app/datas/document_fields.h"
#include "app/datas/user_keys.h"
#include "app/plugins/geo/geo_fire_point.h"

using namespace UserKeys;

User User::fromDocument(const QVariantMap &data) {
    const DocumentFields fields(data);

    // Read only to refuse a document of the wrong shape.
    fields.textOr(kPhoneNumber);
    fields.textOr(kEmail);
    fields.text(kLevel);
    fields.optionalTimestamp(kLastLogin);
    fields.integerOr(kTotalLikes, 0);

    const DocumentFields geoPoint(fields.map(kGeoPoint));
    geoPoint.text(GeoFirePoint::kGeoHashKey);
    const std::optional<Timestamp> regDate = fields.optionalTimestamp(kRegDate);

    return User{
        .userId = fields.text(kUserId),
        .userPhotoLink = fields.text(kPhotoLink),
        .userFullname = fields.text(kFullname),
        .userGender = fields.text(kGender),
        .userBirthDay = int(fields.integer(kBirthDay)),
        .userBirthMonth = int(fields.integer(kBirthMonth)),
        .userBirthYear = int(fields.integer(kBirthYear)),
        .userSchool = fields.textOr(kSchool),
        .userJobTitle = fields.textOr(kJobTitle),
        .userBio = fields.textOr(kBio),
        .userCountry = fields.textOr(kCountry),
        .userLocality = fields.textOr(kLocality),
        .userGeoPoint = geoPoint.geoPoint(GeoFirePoint::kGeoPointKey),
        .userReferralCode = fields.textOr(kReferralCode),
        .userStatus = fields.text(kStatus),
        .userIsVerified = fields.booleanOr(kIsVerified, false),
        .userRegDate = regDate ? regDate->toDateTime() : QDateTime::currentDateTime(),
        .userDeviceToken = fields.text(kDeviceToken),
        .userTotalVisits = fields.integerOr(kTotalVisits, 0),
        .userTotalDisliked = fields.integerOr(kTotalDisliked, 0),
        .userTotalBlocked = fields.integerOr(kTotalBlocked, 0),
        .userGallery = fields.mapOr(kGallery),
        .userSettings = fields.optionalMap(kSettings),
        .isAdmin = fields.booleanOr(kIsAdmin, false),
    };
}
