/*
 * Checks, over three table cases, that a discovery card shows the member's name with their age in
 * whole years, their locality and country, and a distance badge rounded to whole kilometres. Each
 * case puts the birthday one day either side of, or exactly on, twenty years ago. It then places
 * the member due north at the case's distance, opens the card over the first page and looks for
 * the expected texts among those visible.
 */
#include "app/screens/discover/profile_card.h"
#include "tests/discover/discover_fixture.h"
#include "tests/support/table_cases.h"

#include <QDate>

namespace vemora::testing {
namespace {

using vemora::testing::PrintTo;

struct CardCase {
    const char *name;
    // Days from today to the member's birthday this year, 20 years ago.
    int birthdayFromToday;
    double km;
    QString nameLine;
    QString badge;
};

class ProfileCardTest : public MemberGridTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ProfileCardTest, ShowsTheAgeInWholeYearsAndTheRoundedDistance) {
    const CardCase &c = GetParam();
    // Due north, so that the distance is the one the card measures.
    QVariantMap stored = nearbyMember("kim", 1);
    // With birthdayFromToday = 1 the birthday is tomorrow, twenty years back, so the twentieth
    // birthday has not come yet and the card must show 19. With 0 or -1 it must show 20.
    const QDate birthday = QDate::currentDate().addDays(c.birthdayFromToday).addYears(-20);
    stored.insert("user_birth_year", qlonglong(birthday.year()));
    stored.insert("user_birth_month", qlonglong(birthday.month()));
    stored.insert("user_birth_day", qlonglong(birthday.day()));
    stored.insert("user_fullname", "Kim Park");
    stored.insert("user_locality", "Chiang Mai");
    stored.insert("user_country", "Thailand");
    User member = User::fromDocument(stored);
    // The tiny extra latitude keeps the computed distance from landing just under the case's
    // value. Expected badges: 12.5 km gives 13km, 12.4 gives 12km and 0.2 gives 0km.
    member.userGeoPoint = {degreesNorth(c.km) + 1e-9, 0};

    auto *card = new ProfileCard("matches", member);
    card->resize(180, 300);
    openOverFirstPage(card);
    const QStringList texts = visibleTexts(card);
    EXPECT_TRUE(texts.contains(c.nameLine)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("Chiang Mai, Thailand")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains(c.badge)) << texts.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileCardTest,
                         ::testing::Values(CardCase{"BirthdayTomorrow", 1, 12.5, "Kim Park, 19", "13km"},
                                           CardCase{"BirthdayToday", 0, 12.4, "Kim Park, 20", "12km"},
                                           CardCase{"BirthdayYesterday", -1, 0.2, "Kim Park, 20", "0km"}),
                         vemora::testing::caseName);

} // namespace
} // namespace vemora::testing
