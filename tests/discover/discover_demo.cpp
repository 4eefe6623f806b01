// Saves pictures of the discover grid, the matches tab and the four member lists in the light and dark
// theme, in English and Thai: DISCOVER_SHOTS_DIR=FOLDER discover_demo. Without the folder it saves nothing.
#include "app/api/blocked_users_api.h"
#include "app/api/dislikes_api.h"
#include "app/api/likes_api.h"
#include "app/api/visits_api.h"
#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "app/screens/discover/discover_tab.h"
#include "app/screens/matches/matches_tab.h"
#include "app/screens/member_lists/member_list_screens.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <QDir>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

// One rendering: name goes into each file name, dark picks the dark theme, and language is the
// code stored before the app starts.
struct Sight {
    const char *name;
    bool dark;
    const char *language;
};

class DiscoverDemo : public MemberGridTest, public ::testing::WithParamInterface<Sight> {
protected:
    // Stores one relation document with me under ownKey and the member under memberKey,
    // timestamped by the server, and waits for the write.
    static void relate(const char *collection, const char *ownKey, const char *memberKey, const QString &id) {
        blockingWait(
            DocumentDatabase::instance()
                .collection(collection)
                .add({{ownKey, "me"}, {memberKey, id}, {"timestamp", FieldValue::serverTimestamp()}}));
    }
    // Opens the screen over the first page, waits 800 ms for it to load and draw, then saves the
    // whole root window as FOLDER/what_name.png. It pops the screen and waits 100 ms so the next
    // screen opens on a settled stack.
    void save(QWidget *screen, const QString &what) {
        openOverFirstPage(screen);
        spinUntil([] { return false; }, 800);
        root_->grab().save(QDir(folder_).filePath(what + "_" + GetParam().name + ".png"));
        navigator().pop();
        spinUntil([] { return false; }, 100);
    }
    // Read when the fixture is built; an empty value makes the test skip.
    QString folder_ = qEnvironmentVariable("DISCOVER_SHOTS_DIR");
};

TEST_P(DiscoverDemo, Sights) {
    if (folder_.isEmpty())
        GTEST_SKIP();
    // The last name is long, to show how a long name fits in the cells.
    const QStringList names{"Kanya Srisuk",  "Ploy Chaiyaporn",    "Napat Wongsawat",
                            "Anong Boonmee", "Siriporn Thongchai", "Malee Rattanakosin with a long name"};
    for (int i = 0; i < names.size(); ++i) {
        // Ids m0 to m5; the second argument rises by 3 from 2.5 (2.5, 5.5, … 17.5), and the third
        // is true for even i.
        QVariantMap member = nearbyMember("m" + QString::number(i), 2.5 + 3 * i, i % 2 == 0);
        member.insert("user_fullname", names[i]);
        // Even members are in Bangkok and odd ones in Chiang Mai.
        member.insert("user_locality", i % 2 ? "Chiang Mai" : "Bangkok");
        member.insert("user_country", "Thailand");
        putMember(member);
        const QString id = member.value("user_id").toString();
        // With me under the liked and visited keys, each member has liked and visited me, which
        // fills the likes and visits lists.
        relate(LikesApi::kCollection, LikesApi::kLikedUserId, LikesApi::kLikedByUserId, id);
        relate(VisitsApi::kCollection, VisitsApi::kVisitedUserId, VisitsApi::kVisitedByUserId, id);
        // A match document under Connections/me/Matches, one per member, which fills the matches
        // tab.
        blockingWait(DocumentDatabase::instance()
                         .doc("Connections/me/Matches/" + id)
                         .set({{"timestamp", FieldValue::serverTimestamp()}}));
    }
    // Set before startApp so the app starts with the dark theme.
    if (GetParam().dark)
        qputenv("VEMORA_THEME", "dark");
    storeLanguage(GetParam().language);
    startApp();
    save(new DiscoverTab, "discover");
    save(new MatchesTab, "matches");
    save(new ProfileLikesScreen, "likes");
    save(new ProfileVisitsScreen, "visits");
    // Nothing is stored for dislikes or blocks, so these two lists are saved empty.
    save(new DislikedProfilesScreen, "dislikes_empty");
    save(new BlockedProfilesScreen, "blocks_empty");
}

// Four renderings: light and dark, each in English and Thai.
INSTANTIATE_TEST_SUITE_P(Cases, DiscoverDemo,
                         ::testing::Values(Sight{"light_en", false, "en"}, Sight{"dark_en", true, "en"},
                                           Sight{"light_th", false, "th"}, Sight{"dark_th", true, "th"}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
