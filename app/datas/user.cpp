/*
 * Builds a member record from a `Users` document map. Required keys go through throwing reads, and
 * the others fall back to empty values, zero or false. The position sits in a nested map whose
 * geohash text must also be present. Any `FieldTypeError` stops the whole read, so no partial
 * record is returned.
 */
#include "app/datas/user.h"

#include "app/datas/document_fields.h"
#include "app/datas/user_keys.h"
#include "app/plugins/geo/geo_fire_point.h"

using namespace UserKeys;

namespace {

// A birth year no calendar of ours holds (another program may store any integer) is no year: the
// member cannot be read, rather than an age computed from it.
int birthYear(const DocumentFields &fields) {
    // The range limits are 1 and 9999: a stored 0 or 12000 throws with the expected type "year".
    constexpr qint64 kFirstYear = 1;
    constexpr qint64 kLastYear = 9999;
    const qint64 year = fields.integer(kBirthYear);
    if (year < kFirstYear || year > kLastYear)
        throw FieldTypeError(kBirthYear, QStringLiteral("year"));
    return int(year);
}

} // namespace

User User::fromDocument(const QVariantMap &data) {
    const DocumentFields fields(data);

    // Read only to refuse a document of the wrong shape.
    fields.textOr(kPhoneNumber);
    fields.textOr(kEmail);
    // `user_level` is required even though the record does not keep it. A document without it
    // cannot be read.
    fields.text(kLevel);
    fields.optionalTimestamp(kLastLogin);
    fields.integerOr(kTotalLikes, 0);

    // `map` throws when the key is missing or not a map. The nested reader then needs both the
    // geohash text and the point.
    const DocumentFields geoPoint(fields.map(kGeoPoint));
    geoPoint.text(GeoFirePoint::kGeoHashKey);
    // Read before the record is built so the fallback below can test it.
    const std::optional<Timestamp> regDate = fields.optionalTimestamp(kRegDate);

    // The birth day and month are required integers. `userRegDate` falls back to the current time
    // when the key is missing or not a timestamp. `userSettings` stays empty for a missing or
    // non-map value.
    return User{
        .userId = fields.text(kUserId),
        .userPhotoLink = fields.text(kPhotoLink),
        .userFullname = fields.text(kFullname),
        .userGender = fields.text(kGender),
        .userBirthDay = int(fields.integer(kBirthDay)),
        .userBirthMonth = int(fields.integer(kBirthMonth)),
        .userBirthYear = birthYear(fields),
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
