/*
 * Names the `Users` collection, the keys of its documents, the keys inside the `user_settings` map
 * and the values of `user_status`. These strings must match the stored documents exactly: a
 * renamed constant reads and writes a different key.
 */
#pragma once

// The member documents' collection and keys, as every reader and writer of them names them.
namespace UserKeys {

inline constexpr char kCollection[] = "Users";

// Required by the member reader; a document without it cannot be read.
inline constexpr char kUserId[] = "user_id";
inline constexpr char kPhoneNumber[] = "user_phone_number";
inline constexpr char kEmail[] = "user_email";
inline constexpr char kAppleId[] = "user_apple_id";
inline constexpr char kPin[] = "user_pin";
inline constexpr char kFullname[] = "user_fullname";
inline constexpr char kGender[] = "user_gender";
inline constexpr char kBirthDay[] = "user_birth_day";
inline constexpr char kBirthMonth[] = "user_birth_month";
// Stored as an integer. The reader refuses any value outside 1 to 9999.
inline constexpr char kBirthYear[] = "user_birth_year";
inline constexpr char kSchool[] = "user_school";
inline constexpr char kJobTitle[] = "user_job_title";
inline constexpr char kBio[] = "user_bio";
inline constexpr char kPhotoLink[] = "user_photo_link";
inline constexpr char kGallery[] = "user_gallery";
inline constexpr char kCountry[] = "user_country";
inline constexpr char kLocality[] = "user_locality";
// Holds a map, not a point: the reader takes the geohash text and the `GeoPoint` from inside it.
inline constexpr char kGeoPoint[] = "user_geo_point";
inline constexpr char kReferralCode[] = "user_referral_code";
inline constexpr char kSettings[] = "user_settings";
inline constexpr char kStatus[] = "user_status";
inline constexpr char kLevel[] = "user_level";
inline constexpr char kIsVerified[] = "user_is_verified";
// Has no `user_` prefix and must be used as written.
inline constexpr char kIsAdmin[] = "isAdmin";
inline constexpr char kRegDate[] = "user_reg_date";
inline constexpr char kLastLogin[] = "user_last_login";
// Also required by the reader.
inline constexpr char kDeviceToken[] = "user_device_token";
inline constexpr char kDeviceModel[] = "user_device_model";
inline constexpr char kPlatform[] = "user_platform";
inline constexpr char kTotalLikes[] = "user_total_likes";
// The counter that `VisitsApi`'s relation names for the visited member.
inline constexpr char kTotalVisits[] = "user_total_visits";
inline constexpr char kTotalDisliked[] = "user_total_disliked";
inline constexpr char kTotalBlocked[] = "user_total_blocked";

// Keys of the `user_settings` map.
inline constexpr char kMinAge[] = "user_min_age";
inline constexpr char kMaxAge[] = "user_max_age";
inline constexpr char kShowMe[] = "user_show_me";
inline constexpr char kMaxDistance[] = "user_max_distance";
inline constexpr char kAlwaysAskPin[] = "user_always_ask_pin";
// Kept inside `user_settings`, which the screens change in place on the signed-in member's record.
inline constexpr char kHideLocation[] = "user_hide_location";

// Values of `user_status`.
inline constexpr char kStatusActive[] = "active";
inline constexpr char kStatusHidden[] = "hidden";
inline constexpr char kStatusFlagged[] = "flagged";
inline constexpr char kStatusBlocked[] = "blocked";

// Prefix of the gallery slots' keys, followed by the slot number 0 to 8.
inline constexpr char kGalleryImagePrefix[] = "image_";

} // namespace UserKeys
