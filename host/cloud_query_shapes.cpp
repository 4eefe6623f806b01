#include "host/cloud_query_shapes.h"

#include <initializer_list>

namespace {

using vemora::backend::Direction;
using vemora::backend::FieldPath;
using vemora::backend::Order;
using vemora::backend::QueryShape;

constexpr Direction newestFirst = Direction::Descending;
constexpr Direction oldestFirst = Direction::Ascending;

QueryShape shape(std::initializer_list<const char *> equalities,
                 std::initializer_list<std::pair<const char *, Direction>> orders = {},
                 bool counting = false) {
    QueryShape out{.counting = counting};
    for (const char *field : equalities)
        out.equalities.push_back(FieldPath::parse(field));
    for (const auto &[field, direction] : orders)
        out.orderBy.push_back(Order{FieldPath::parse(field), direction});
    return out;
}

// The documents holding one value of `field`, and their pages newest first.
QueryShape equal(const char *field) {
    return shape({field});
}
QueryShape newestWith(const char *field) {
    return shape({field}, {{"timestamp", newestFirst}});
}

std::vector<QueryShape> shapes() {
    constexpr const char *geohash = "user_geo_point.geohash";
    return {
        // Users: a member by id, phone number, e-mail or Apple id; discovery in both directions, with the
        // gender the member wants to see or without, and its count.
        equal("user_id"),
        equal("user_phone_number"),
        equal("user_email"),
        equal("user_apple_id"),
        shape({"user_status", "user_level"}, {{geohash, oldestFirst}}),
        shape({"user_status", "user_level"}, {{geohash, newestFirst}}),
        shape({"user_status", "user_level", "user_gender"}, {{geohash, oldestFirst}}),
        shape({"user_status", "user_level", "user_gender"}, {{geohash, newestFirst}}),
        shape({"user_status", "user_level"}, {{geohash, oldestFirst}}, true),
        shape({"user_status", "user_level", "user_gender"}, {{geohash, oldestFirst}}, true),
        // Likes: between two members (target first, and the profile screen's maker first), made and
        // received, with their pages.
        shape({"liked_user_id", "liked_by_user_id"}),
        shape({"liked_by_user_id", "liked_user_id"}),
        equal("liked_by_user_id"),
        newestWith("liked_by_user_id"),
        equal("liked_user_id"),
        newestWith("liked_user_id"),
        // Dislikes: the same, without the page of those received.
        shape({"disliked_user_id", "disliked_by_user_id"}),
        shape({"disliked_by_user_id", "disliked_user_id"}),
        equal("disliked_by_user_id"),
        newestWith("disliked_by_user_id"),
        equal("disliked_user_id"),
        // Visits: between two members, those made, and the page of those received.
        shape({"visited_user_id", "visited_by_user_id"}),
        equal("visited_by_user_id"),
        newestWith("visited_user_id"),
        // Blocks: between two members, and those made with their page.
        shape({"blocked_user_id", "blocked_by_user_id"}),
        equal("blocked_by_user_id"),
        newestWith("blocked_by_user_id"),
        // Notifications: those received (newest first, and all of them) and those sent.
        newestWith("n_receiver_id"),
        equal("n_receiver_id"),
        equal("n_sender_id"),
        // Matches, conversations and announcements newest first, a chat's messages oldest first, a
        // country room's messages newest first.
        shape({}, {{"timestamp", newestFirst}}),
        shape({}, {{"timestamp", oldestFirst}}),
        shape({}, {{"created_at", newestFirst}}),
    };
}

} // namespace

const std::vector<QueryShape> &cloudQueryShapes() {
    static const std::vector<QueryShape> all = shapes();
    return all;
}
