/*
 * Builds the benchmark's member documents and the discover query over them. users() parses the
 * collection path once into a function-local static and hands out a reference to it. discover()
 * filters Users on status, level and gender, orders by geohash in the given direction, and returns
 * 50 per page, after a snapshot when one is given. member() draws every varying field from one
 * caller-owned generator, partly through randomText, so a generator seeded the same way yields the
 * same documents in the same order.
 */
#pragma once

// The members of the backend benchmarks: documents as sign-up and the settings write them, and the
// discover page's query over them.

#include "backend/document_store.h"

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace vemora::bench {

using namespace vemora::backend;

inline const CollectionPath &users() {
    // Initialised once on first call; the returned reference stays valid for the whole program.
    static const CollectionPath path = CollectionPath::parse("Users");
    return path;
}

inline Query discover(const char *gender, std::optional<DocumentSnapshot> after, Direction direction) {
    // Only members that are active and of level user can appear; `after` is moved into the query.
    return Query{.collection = users(),
                 .equalities = {{FieldPath::parse("user_status"), "active"},
                                {FieldPath::parse("user_level"), "user"},
                                {FieldPath::parse("user_gender"), gender}},
                 .orderBy = {{FieldPath::parse("user_geo_point.geohash"), direction}},
                 .startAfter = std::move(after),
                 .limit = 50};
}

inline std::string randomText(std::mt19937_64 &random, std::string_view alphabet, int length) {
    std::string s(length, ' ');
    // The modulo maps each 64-bit draw onto the alphabet, which must not be empty; with
    // "0123456789", a draw of 1234 gives '4'.
    for (char &c : s)
        c = alphabet[random() % alphabet.size()];
    return s;
}

// A member document as sign-up and the settings write it.
inline Map member(std::mt19937_64 &random, const std::string &id) {
    static constexpr const char *genders[] = {"Male", "Female", "Transgender"};
    static constexpr const char *statuses[] = {"active", "hidden", "flagged", "blocked"};
    // A roll of 0 to 44 gives Male, 45 to 89 Female, and 90 to 99 Transgender; a roll of 90, for
    // example, picks index 2.
    const int roll = static_cast<int>(random() % 100);
    const char *gender = genders[roll < 45 ? 0 : roll < 90 ? 1 : 2];
    // A second draw below 85 keeps the member active; otherwise a third draw picks hidden, flagged
    // or blocked through index 1 to 3.
    const char *status = statuses[random() % 100 < 85 ? 0 : 1 + random() % 3];
    std::uniform_real_distribution<double> latitude(-60, 70), longitude(-180, 180);
    return Map{
        {"user_id", id},
        {"user_phone_number", "+66" + randomText(random, "0123456789", 9)},
        {"user_email", ""},
        {"user_fullname", randomText(random, "abcdefghijklmnopqrstuvwxyz", 12)},
        {"user_gender", gender},
        {"user_birth_day", static_cast<std::int64_t>(1 + random() % 28)},
        {"user_birth_month", static_cast<std::int64_t>(1 + random() % 12)},
        {"user_birth_year", static_cast<std::int64_t>(1960 + random() % 45)},
        {"user_school", ""},
        {"user_job_title", ""},
        {"user_bio", "Hello there"},
        {"user_photo_link", "file:///cloud/storage/profile/" + id + ".jpg"},
        {"user_country", "Unknown"},
        {"user_locality", "Unknown"},
        {"user_geo_point", Map{{"geohash", randomText(random, "0123456789bcdefghjkmnpqrstuvwxyz", 9)},
                               {"geopoint", GeoPoint{latitude(random), longitude(random)}}}},
        {"user_referral_code", randomText(random, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 9)},
        {"user_settings", Map{{"user_min_age", std::int64_t{18}},
                              {"user_max_age", std::int64_t{100}},
                              {"user_show_me", "everyone"},
                              {"user_max_distance", 50.0},
                              {"user_always_ask_pin", false}}},
        {"user_status", status},
        {"user_level", "user"},
        {"user_is_verified", false},
        {"isAdmin", false},
        {"user_reg_date", Timestamp{1700000000 + static_cast<std::int64_t>(random() % 40000000), 0}},
        {"user_last_login", Timestamp{1740000000, 0}},
        {"user_device_token", ""},
        {"user_total_visits", static_cast<std::int64_t>(random() % 50)},
    };
}

} // namespace vemora::bench
