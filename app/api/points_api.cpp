/*
 * Reads the signed-in member's point documents under Referrals/{memberId}/points, either to sum
 * their amounts or to delete them one at a time.
 */
#include "app/api/points_api.h"

#include "app/api/bulk_delete.h"
#include "app/api/signed_in_member.h"
#include "app/datas/document_fields.h"
#include "app/platform/document_database.h"

namespace {

// Built anew on each call, so it follows whoever is signed in at that moment.
CollectionReference memberPoints() {
    return DocumentDatabase::instance()
        .collection(PointsApi::kReferrals)
        .doc(memberId())
        .collection(PointsApi::kPoints);
}

} // namespace

QCoro::Task<qint64> PointsApi::getTotalPoints() const {
    const QList<DocumentSnapshot> points = co_await memberPoints().get();
    qint64 total = 0;
    // Amounts of 5, absent and 12 give a total of 17.
    for (const DocumentSnapshot &point : points)
        total += DocumentFields(point.data()).integerOr(kPointAmount, 0);
    co_return total;
}

QCoro::Task<> PointsApi::deletePoints() const {
    return deleteOneByOne(memberPoints());
}
