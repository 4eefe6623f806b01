// The four member lists with members in them, and one member's card, in every look:
// VEMORA_SIGHTS_DIR=folder build/tests/member_lists_sights.
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/visits_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/discover/profile_card.h"
#include "app/screens/member_lists/member_list_screens.h"
#include "tests/discover/discover_fixture.h"
#include "tests/ui/sights.h"

#include <QGridLayout>

#include <functional>

namespace vemora::testing {
namespace {

// Women near "me" with real photos, each standing in every one of the four relations to him.
class MemberListsSightsFixture : public MemberGridTest {
protected:
    // index must be below 6, the length of names and colours; the member's id is "m" followed by
    // it.
    static QVariantMap memberWithPhoto(int index) {
        static const QStringList names{"Kanya Srisuk",       "Ploy Chaiyaporn",
                                       "Napat Wongsawat",    "Anong Boonmee",
                                       "Siriporn Thongchai", "Malee Rattanakosin with a long name"};
        static const QColor colours[] = {0xE91E63, 0x3F51B5, 0x009688, 0xFF9800, 0x9C27B0, 0x795548};
        const QString id = "m" + QString::number(index);
        // The second argument is 2.5, 5.5, 8.5 and so on, and the third is true for even indexes.
        QVariantMap member = nearbyMember(id, 2.5 + 3 * index, index % 2 == 0);
        member.insert("user_fullname", names[index]);
        // Odd indexes live in Chiang Mai, even ones in Bangkok.
        member.insert("user_locality", index % 2 ? "Chiang Mai" : "Bangkok");
        member.insert("user_country", "Thailand");
        // Each photo is a picture in the member's colour, stored under that member's upload path.
        member.insert("user_photo_link",
                      storeColouredPicture("uploads/users/profiles/" + id + "/photo.jpg", colours[index]));
        return member;
    }
    // Stores the six members and, for each, one document in each of the four relation collections,
    // 24 in all, so every list shows all six.
    static void relateEveryone() {
        struct Relation {
            const char *collection;
            const char *ownKey;
            const char *memberKey;
        };
        // "me" goes under ownKey: the liked and the visited member in the first two, the one who
        // disliked or blocked in the last two.
        const Relation relations[] = {
            {LikesApi::kCollection, LikesApi::kLikedUserId, LikesApi::kLikedByUserId},
            {VisitsApi::kCollection, VisitsApi::kVisitedUserId, VisitsApi::kVisitedByUserId},
            {DislikesApi::kCollection, DislikesApi::kDislikedByUserId, DislikesApi::kDislikedUserId},
            {BlockedUsersApi::kCollection, BlockedUsersApi::kBlockedByUserId,
             BlockedUsersApi::kBlockedUserId}};
        for (int i = 0; i < 6; ++i) {
            const QVariantMap member = memberWithPhoto(i);
            putMember(member);
            // Each add is awaited before the next, so the timestamps follow the order of the loop.
            for (const Relation &relation : relations)
                blockingWait(DocumentDatabase::instance()
                                 .collection(relation.collection)
                                 .add({{relation.ownKey, "me"},
                                       {relation.memberKey, member.value("user_id")},
                                       {"timestamp", FieldValue::serverTimestamp()}}));
        }
    }
};

using MemberListsSights = SightsOf<MemberListsSightsFixture>;

struct ListSight {
    const char *name;
    std::function<QWidget *()> make;
};

// Opens each of the four lists in turn over the first page, saves its sight, then pops it before
// the next one.
TEST_P(MemberListsSights, ListsWithMembers) {
    relateEveryone();
    const ListSight lists[] = {{"likes", [] { return new ProfileLikesScreen; }},
                               {"visits", [] { return new ProfileVisitsScreen; }},
                               {"dislikes", [] { return new DislikedProfilesScreen; }},
                               {"blocks", [] { return new BlockedProfilesScreen; }}};
    startApp();
    for (const ListSight &list : lists) {
        QWidget *screen = list.make();
        openOverFirstPage(screen);
        saveSight(list.name);
        navigator().pop();
        // Gives the pop 100 ms to finish before the next list opens.
        spinUntil([] { return false; }, 100);
    }
}

TEST_P(MemberListsSights, OneCard) {
    const QVariantMap member = memberWithPhoto(0);
    putMember(member);
    auto *page = new QWidget;
    auto *centre = new QGridLayout(page);
    // The card is built straight from the member document, outside any list.
    auto *card = new ProfileCard("discover", User::fromDocument(member));
    // A fixed size inside a centring layout keeps the card the same size in the sight of every
    // look.
    card->setFixedSize(180, 300);
    centre->addWidget(card, 0, 0, Qt::AlignCenter);
    openOverFirstPage(page);
    saveSight("card");
}

// One instance per look, each named by lookName.
INSTANTIATE_TEST_SUITE_P(Looks, MemberListsSights, ::testing::ValuesIn(looks(true)), lookName);

} // namespace
} // namespace vemora::testing
