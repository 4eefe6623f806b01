#include "app/api/points_api.h"
#include "app/platform/document_database.h"
#include "tests/api_relations/relations_fixture.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/table_cases.h"

#include <gtest/gtest.h>

namespace {

using vemora::testing::PrintTo;

using vemora::testing::blockingWait;
using vemora::testing::RelationsTest;

// The member's point documents, each the data stored, and the total: an amount that is no integer, as an
// operator's mistyped edit leaves, counts as none.
struct PointsCase {
    const char *name;
    QList<QVariantMap> points;
    qint64 total;
};

class PointsTest : public RelationsTest, public ::testing::WithParamInterface<PointsCase> {
protected:
    static void putPoints(const QList<QVariantMap> &points, const QString &userId = "me") {
        for (const QVariantMap &point : points)
            blockingWait(
                DocumentDatabase::instance().collection("Referrals/" + userId + "/points").add(point));
    }
};

TEST_P(PointsTest, TotalsTheWholeAmounts) {
    putPoints(GetParam().points);
    putPoints({{{"point_amount", qlonglong(100)}}}, "anna");
    EXPECT_EQ(blockingWait(PointsApi().getTotalPoints()), GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, PointsTest,
    ::testing::Values(
        PointsCase{"NoPoints", {}, 0},
        PointsCase{
            "TenFiveAndOneWithout",
            {{{"point_amount", qlonglong(10)}}, {{"point_amount", qlonglong(5)}}, {{"note", "no amount"}}},
            15},
        PointsCase{"NullIsSkipped",
                   {{{"point_amount", QVariant::fromValue(nullptr)}}, {{"point_amount", qlonglong(3)}}},
                   3},
        PointsCase{"Fractional", {{{"point_amount", qlonglong(1)}}, {{"point_amount", 2.5}}}, 1},
        PointsCase{"Text", {{{"point_amount", "7"}}, {{"point_amount", qlonglong(2)}}}, 2}),
    vemora::testing::caseName);

class DeletePointsTest : public PointsTest {};

TEST_F(DeletePointsTest, DeletesOnlyTheMembersPoints) {
    putPoints({{{"point_amount", qlonglong(10)}}, {{"point_amount", qlonglong(5)}}});
    putPoints({{{"point_amount", qlonglong(100)}}}, "anna");
    blockingWait(PointsApi().deletePoints());
    EXPECT_TRUE(documents("Referrals/me/points").isEmpty());
    EXPECT_EQ(documents("Referrals/anna/points").size(), 1);
    blockingWait(PointsApi().deletePoints());
}

} // namespace
