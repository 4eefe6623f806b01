#include "app/screens/member_lists/member_list_screens.h"

#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"

// The four lists, side by side: what each shows and how it pages.
namespace {

MemberListKind likes() {
    return {.appBarTitle = "likes",
            .headerIcon = "heart_icon",
            .emptyText = "no_like",
            .pageLabel = "matches",
            .trailingEmptyCell = false,
            .reloadAfterProfile = true,
            .recordsVisit = true,
            .sources = {{"users_who_liked_you", LikesApi::kLikedByUserId,
                         [](bool loadMore, std::optional<DocumentSnapshot> lastDoc) {
                             return LikesApi().getLikedMeUsers(loadMore, std::move(lastDoc));
                         }},
                        {"users_you_liked", LikesApi::kLikedUserId,
                         [](bool loadMore, std::optional<DocumentSnapshot> lastDoc) {
                             return LikesApi().getLikedUsers(loadMore, std::move(lastDoc));
                         }}}};
}

MemberListKind visits() {
    return {.appBarTitle = "visits",
            .headerIcon = "eye_icon",
            .emptyText = "no_visit",
            .pageLabel = "require_vip",
            .trailingEmptyCell = true,
            .reloadAfterProfile = false,
            .recordsVisit = true,
            .sources = {{"users_who_visited_you", VisitsApi::kVisitedByUserId,
                         [](bool loadMore, std::optional<DocumentSnapshot> lastDoc) {
                             return VisitsApi().getUserVisits(loadMore, std::move(lastDoc));
                         }}}};
}

MemberListKind dislikes() {
    return {.appBarTitle = "disliked_profiles",
            .headerIcon = "close_icon",
            .emptyText = "no_dislike",
            .pageLabel = "require_vip",
            .trailingEmptyCell = true,
            .reloadAfterProfile = true,
            .recordsVisit = true,
            .sources = {{"profiles_you_rejected", DislikesApi::kDislikedUserId,
                         [](bool loadMore, std::optional<DocumentSnapshot> lastDoc) {
                             return DislikesApi().getDislikedUsers(true, loadMore, std::move(lastDoc));
                         }}}};
}

MemberListKind blocks() {
    return {.appBarTitle = "blocked_profiles",
            .headerIcon = "close_icon",
            .emptyText = "no_block",
            .pageLabel = "require_vip",
            .trailingEmptyCell = false,
            .reloadAfterProfile = true,
            .recordsVisit = false,
            .sources = {{"profiles_you_blocked", BlockedUsersApi::kBlockedUserId,
                         [](bool loadMore, std::optional<DocumentSnapshot> lastDoc) {
                             return BlockedUsersApi().getblockedUsers(true, loadMore, std::move(lastDoc));
                         }}}};
}

} // namespace

ProfileLikesScreen::ProfileLikesScreen(QWidget *parent)
    : MemberListScreen(likes(), parent) {}

ProfileVisitsScreen::ProfileVisitsScreen(QWidget *parent)
    : MemberListScreen(visits(), parent) {}

DislikedProfilesScreen::DislikedProfilesScreen(QWidget *parent)
    : MemberListScreen(dislikes(), parent) {}

BlockedProfilesScreen::BlockedProfilesScreen(QWidget *parent)
    : MemberListScreen(blocks(), parent) {}
