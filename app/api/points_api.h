#pragma once

#include <QCoroTask>

// The member's referral points: documents under `Referrals/{member}/points`, written outside the
// program. Nothing is caught here; failures reach the caller.
class PointsApi {
public:
    static constexpr char kReferrals[] = "Referrals";
    static constexpr char kPoints[] = "points";
    static constexpr char kPointAmount[] = "point_amount";

    // The sum of `point_amount`, skipping documents without it or with null; 0 when there are none. An
    // amount that is not a whole number fails the sum.
    QCoro::Task<qint64> getTotalPoints() const;
    // Deletes the point documents one at a time; a failure leaves the rest in place.
    QCoro::Task<> deletePoints() const;
};
