/*
 * Tests how User::fromDocument and AppInfo::fromDocument turn stored maps into records. Each table
 * case edits a fresh copy of a sign-up document. The Reads suites check the values a User gets
 * when optional keys are missing, null or of another type. The Refuses suite checks that missing,
 * null, mistyped or out-of-range required keys make fromDocument throw FieldTypeError. AppInfo
 * reads a document whose every checked key has a default, so no input shown makes it throw.
 * caseName is passed as each table's name generator.
 */
#include "app/datas/app_info.h"
#include "app/datas/document_fields.h"
#include "app/datas/user.h"
#include "tests/models/model_fixture.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vemora::testing::PrintTo;

// A member document as sign-up leaves it, with the server's timestamps resolved.
QVariantMap signUpDocument() {
    QVariantMap document = vemora::testing::memberDocument("u1");
    // The photo link is set here because fromDocument requires it, as the NoPhotoLink case shows.
    // This lets the base document read and gives that case something to remove.
    document.insert("user_photo_link", "https://store.local/p.jpg");
    return document;
}

// Every expected value comes from memberDocument. The registration date is the resolved server
// timestamp of 1700000000000 ms, and the stored distance reads back as the double 50.0. The
// settings hold no "user_hide_location" key, which is the state the account check routes to
// needLocation.
TEST(UserFromDocument, ReadsASignUpDocumentWithItsDefaults) {
    const User user = User::fromDocument(signUpDocument());

    EXPECT_EQ(user.userId, "u1");
    EXPECT_EQ(user.userFullname, "Anna Lee");
    EXPECT_EQ(user.userBirthDay, 4);
    EXPECT_EQ(user.userBirthMonth, 7);
    EXPECT_EQ(user.userBirthYear, 1995);
    EXPECT_EQ(user.userGeoPoint, (GeoPoint{0, 0}));
    EXPECT_EQ(user.userRegDate, QDateTime::fromMSecsSinceEpoch(1700000000000));
    EXPECT_EQ(user.userReferralCode, "CBA97531Z");
    EXPECT_TRUE(user.userGallery.isEmpty());
    EXPECT_EQ(user.userTotalVisits, 0);
    EXPECT_EQ(user.userTotalDisliked, 0);
    EXPECT_EQ(user.userTotalBlocked, 0);
    EXPECT_FALSE(user.userIsVerified);
    EXPECT_FALSE(user.isAdmin);
    ASSERT_TRUE(user.userSettings.has_value());
    EXPECT_FALSE(user.userSettings->contains("user_hide_location"));
    EXPECT_EQ(user.userSettings->value("user_max_distance"), 50.0);
}

// change edits the document before reading, and expect checks the User that fromDocument returns.
struct DocumentCase {
    const char *name;
    std::function<void(QVariantMap &)> change;
    std::function<void(const User &)> expect;
};

class UserFromDocumentReads : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(UserFromDocumentReads, TheChangedDocument) {
    // Each instance starts from its own sign-up document, so no case sees another case's edits.
    QVariantMap document = signUpDocument();
    GetParam().change(document);
    GetParam().expect(User::fromDocument(document));
}

// A QVariant holding nullptr is valid and stands for a stored null. An absent key is an invalid
// QVariant instead, and some cases treat the two differently.
const QVariant kNull = QVariant::fromValue(nullptr);

// A missing or null settings map gives nullopt. An empty photo link reads as empty text, since
// only its absence is refused. Optional texts that are missing or null read as "". Counters and
// flags are read from integers and booleans. Gallery entries are counted even when their keys skip
// numbers. A number under user_pin or user_platform does not stop the read.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFromDocumentReads,
    ::testing::Values(DocumentCase{"NoSettings", [](QVariantMap &d) { d.remove("user_settings"); },
                                   [](const User &u) { EXPECT_FALSE(u.userSettings.has_value()); }},
                      DocumentCase{"NullSettings", [](QVariantMap &d) { d["user_settings"] = kNull; },
                                   [](const User &u) { EXPECT_FALSE(u.userSettings.has_value()); }},
                      DocumentCase{"EmptyPhotoLink", [](QVariantMap &d) { d["user_photo_link"] = ""; },
                                   [](const User &u) { EXPECT_EQ(u.userPhotoLink, ""); }},
                      DocumentCase{"NoOptionalTexts",
                                   [](QVariantMap &d) {
                                       // Nine optional keys are removed, but only the six with a
                                       // field checked below are asserted.
                                       for (const char *key :
                                            {"user_school", "user_job_title", "user_bio", "user_country",
                                             "user_locality", "user_referral_code", "user_phone_number",
                                             "user_email", "user_last_login"})
                                           d.remove(key);
                                   },
                                   [](const User &u) {
                                       EXPECT_EQ(u.userSchool, "");
                                       EXPECT_EQ(u.userJobTitle, "");
                                       EXPECT_EQ(u.userBio, "");
                                       EXPECT_EQ(u.userCountry, "");
                                       EXPECT_EQ(u.userLocality, "");
                                       EXPECT_EQ(u.userReferralCode, "");
                                   }},
                      DocumentCase{"NullSchool", [](QVariantMap &d) { d["user_school"] = kNull; },
                                   [](const User &u) { EXPECT_EQ(u.userSchool, ""); }},
                      DocumentCase{"CountersAndFlags",
                                   [](QVariantMap &d) {
                                       d["user_total_visits"] = qlonglong(3);
                                       d["user_total_disliked"] = qlonglong(2);
                                       d["user_total_blocked"] = qlonglong(1);
                                       // user_total_likes is written, but the User has no likes
                                       // value checked here.
                                       d["user_total_likes"] = qlonglong(9);
                                       d["user_is_verified"] = true;
                                       d["isAdmin"] = true;
                                   },
                                   [](const User &u) {
                                       EXPECT_EQ(u.userTotalVisits, 3);
                                       EXPECT_EQ(u.userTotalDisliked, 2);
                                       EXPECT_EQ(u.userTotalBlocked, 1);
                                       EXPECT_TRUE(u.userIsVerified);
                                       EXPECT_TRUE(u.isAdmin);
                                   }},
                      DocumentCase{"Gallery",
                                   [](QVariantMap &d) {
                                       // Two entries, image_0 and image_3, give a gallery of size
                                       // 2. The keys need not run in order.
                                       d["user_gallery"] = QVariantMap{{"image_0", "a"}, {"image_3", "b"}};
                                   },
                                   [](const User &u) { EXPECT_EQ(u.userGallery.size(), 2); }},
                      DocumentCase{"UnnamedKeysIgnored",
                                   [](QVariantMap &d) {
                                       d["user_pin"] = qlonglong(5);
                                       d["user_platform"] = qlonglong(1);
                                   },
                                   [](const User &u) { EXPECT_EQ(u.userId, "u1"); }}),
    vemora::testing::caseName);

TEST(UserFromDocument, MissingRegistrationDateIsTheTimeOfReading) {
    // The invalid QVariant stands for a missing key and kNull for a stored null. Both make the
    // registration date the time of reading.
    for (const QVariant &missing : {QVariant(), kNull}) {
        QVariantMap document = signUpDocument();
        document.remove("user_reg_date");
        // Only kNull is valid, so the first pass leaves the key removed and the second stores a
        // null under it.
        if (missing.isValid())
            document["user_reg_date"] = missing;
        // The read time is bounded by a clock reading taken before the call and another taken
        // after it.
        const QDateTime before = QDateTime::currentDateTime();
        const User user = User::fromDocument(document);
        EXPECT_GE(user.userRegDate, before);
        EXPECT_LE(user.userRegDate, QDateTime::currentDateTime());
    }
}

struct RefusedCase {
    const char *name;
    std::function<void(QVariantMap &)> change;
};

class UserFromDocumentRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(UserFromDocumentRefuses, TheDocument) {
    QVariantMap document = signUpDocument();
    GetParam().change(document);
    // The case has to throw FieldTypeError in particular; any other exception fails it.
    EXPECT_THROW(User::fromDocument(document), FieldTypeError);
}

// The helpers keep string-literal key pointers, which live for the whole program, and a copy of
// the value. This keeps them valid while the tests run later.
std::function<void(QVariantMap &)> without(const char *key) {
    return [key](QVariantMap &d) { d.remove(key); };
}

std::function<void(QVariantMap &)> with(const char *key, QVariant value) {
    return [key, value](QVariantMap &d) { d[key] = value; };
}

std::function<void(QVariantMap &)> withGeo(QVariantMap point) {
    return [point](QVariantMap &d) { d["user_geo_point"] = point; };
}

// Every required key is refused when missing, and user_id also when null. The birth day is refused
// as text, the birth year as a double even with a whole value, and both -2147483647 and 10000 are
// outside the accepted years. The level is refused as a number. The geo point needs both a
// "geohash" text and a "geopoint" holding a GeoPoint value; a plain map under "geopoint" is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFromDocumentRefuses,
    ::testing::Values(
        RefusedCase{"NoId", without("user_id")}, RefusedCase{"NoFullname", without("user_fullname")},
        RefusedCase{"NoGender", without("user_gender")}, RefusedCase{"NoBirthDay", without("user_birth_day")},
        RefusedCase{"NoBirthMonth", without("user_birth_month")},
        RefusedCase{"NoBirthYear", without("user_birth_year")},
        RefusedCase{"NoPhotoLink", without("user_photo_link")},
        RefusedCase{"NoStatus", without("user_status")}, RefusedCase{"NoLevel", without("user_level")},
        RefusedCase{"NoDeviceToken", without("user_device_token")},
        RefusedCase{"NoGeoPoint", without("user_geo_point")}, RefusedCase{"NullId", with("user_id", kNull)},
        RefusedCase{"TextBirthDay", with("user_birth_day", "4")},
        RefusedCase{"DoubleBirthYear", with("user_birth_year", 1995.0)},
        RefusedCase{"BirthYearBeforeTheFirst", with("user_birth_year", qlonglong(-2147483647))},
        RefusedCase{"BirthYearAfterTheLast", with("user_birth_year", qlonglong(10000))},
        RefusedCase{"NumberLevel", with("user_level", qlonglong(1))},
        RefusedCase{"GeoPointWithoutHash", withGeo({{"geopoint", QVariant::fromValue(GeoPoint{1, 2})}})},
        RefusedCase{"GeoPointWithoutPoint", withGeo({{"geohash", "7zzzzzzzz"}})},
        RefusedCase{"GeoPointAsMap",
                    withGeo({{"geopoint", QVariantMap{{"latitude", 1.0}}}, {"geohash", "7zzzzzzzz"}})}),
    vemora::testing::caseName);

// Another program may write any type: a key with a default reads as absent then.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, UserFromDocumentReads,
    ::testing::Values(DocumentCase{"TextRegDate", with("user_reg_date", "2023-11-14"),
                                   [](const User &u) { EXPECT_GT(u.userRegDate.date().year(), 2023); }},
                      DocumentCase{"NumberLastLogin", with("user_last_login", qlonglong(1700000000)),
                                   [](const User &u) { EXPECT_EQ(u.userId, "u1"); }},
                      DocumentCase{"NumberSchool", with("user_school", qlonglong(3)),
                                   [](const User &u) { EXPECT_EQ(u.userSchool, ""); }},
                      DocumentCase{"NumberPhone", with("user_phone_number", qlonglong(812345678)),
                                   [](const User &u) { EXPECT_EQ(u.userId, "u1"); }},
                      DocumentCase{"TextVisits", with("user_total_visits", "9"),
                                   [](const User &u) { EXPECT_EQ(u.userTotalVisits, 0); }},
                      DocumentCase{"TextVerified", with("user_is_verified", "true"),
                                   [](const User &u) { EXPECT_FALSE(u.userIsVerified); }},
                      DocumentCase{"TextSettings", with("user_settings", "none"),
                                   [](const User &u) { EXPECT_FALSE(u.userSettings.has_value()); }},
                      DocumentCase{"ListGallery", with("user_gallery", QVariantList{"a"}),
                                   [](const User &u) { EXPECT_TRUE(u.userGallery.isEmpty()); }}),
    vemora::testing::caseName);

TEST(AppInfoFromDocument, AMissingDocumentGivesTheDefaults) {
    // An empty map stands for a missing document. The texts come back empty, the free-account
    // distance is 50.0, and Apple and Google sign-in are on.
    const AppInfo info = AppInfo::fromDocument({});
    EXPECT_EQ(info.appAndroidPackageName, "");
    EXPECT_EQ(info.iosAppId, "");
    EXPECT_EQ(info.appEmail, "");
    EXPECT_EQ(info.privacyPolicyUrl, "");
    EXPECT_EQ(info.termsOfServiceUrl, "");
    EXPECT_EQ(info.freeAccountMaxDistance, 50.0);
    EXPECT_TRUE(info.enaAppleAuth);
    EXPECT_TRUE(info.enaGoogleAuth);
}

TEST(AppInfoFromDocument, ReadsEveryKeptKey) {
    // Keys without a checked field, such as the versions, the Facebook flag, agora_app_id and
    // something_else, are accepted alongside the rest. The integer 30 reads as the double 30.0.
    const AppInfo info = AppInfo::fromDocument({
        {"android_app_current_version", qlonglong(3)},
        {"ios_app_current_version", qlonglong(4)},
        {"android_package_name", "app.vemora"},
        {"ios_app_id", "123"},
        {"app_email", "help@vemora.local"},
        {"privacy_policy_url", "https://vemora.local/privacy"},
        {"terms_of_service_url", "https://vemora.local/terms"},
        {"free_account_max_distance", qlonglong(30)},
        {"ena_apple_auth", false},
        {"ena_google_auth", false},
        {"ena_facebook_auth", false},
        {"agora_app_id", "x"},
        {"something_else", qlonglong(1)},
    });
    EXPECT_EQ(info.appAndroidPackageName, "app.vemora");
    EXPECT_EQ(info.iosAppId, "123");
    EXPECT_EQ(info.appEmail, "help@vemora.local");
    EXPECT_EQ(info.privacyPolicyUrl, "https://vemora.local/privacy");
    EXPECT_EQ(info.termsOfServiceUrl, "https://vemora.local/terms");
    EXPECT_EQ(info.freeAccountMaxDistance, 30.0);
    EXPECT_FALSE(info.enaAppleAuth);
    EXPECT_FALSE(info.enaGoogleAuth);
}

TEST(AppInfoFromDocument, NullKeysTakeTheirDefaults) {
    // A stored null takes the same default as a missing key.
    const AppInfo info = AppInfo::fromDocument(
        {{"free_account_max_distance", kNull}, {"ena_apple_auth", kNull}, {"app_email", kNull}});
    EXPECT_EQ(info.freeAccountMaxDistance, 50.0);
    EXPECT_TRUE(info.enaAppleAuth);
    EXPECT_EQ(info.appEmail, "");
}

TEST(AppInfoFromDocument, WronglyTypedKeysTakeTheirDefaults) {
    // The integer 1 does not count as a boolean, "50" does not count as a distance and numbers do
    // not count as text. Each of these falls back to its default.
    const QVariantMap wrong{
        {"android_app_current_version", 1.5},
        {"ios_app_current_version", "2"},
        {"android_package_name", qlonglong(1)},
        {"app_email", false},
        {"privacy_policy_url", qlonglong(0)},
        {"free_account_max_distance", "50"},
        {"ena_apple_auth", "yes"},
        {"ena_google_auth", qlonglong(1)},
        {"ena_facebook_auth", "no"},
        {"agora_app_id", qlonglong(3)},
    };
    // Unlike a User with a mistyped required key, this read completes without throwing.
    const AppInfo info = AppInfo::fromDocument(wrong);
    EXPECT_EQ(info.appAndroidPackageName, "");
    EXPECT_EQ(info.appEmail, "");
    EXPECT_EQ(info.privacyPolicyUrl, "");
    EXPECT_EQ(info.freeAccountMaxDistance, 50.0);
    EXPECT_TRUE(info.enaAppleAuth);
    EXPECT_TRUE(info.enaGoogleAuth);
}

} // namespace
