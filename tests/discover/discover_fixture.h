#pragma once

#include "tests/account_removal/account_removal_fixture.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace vemora::testing {

// What the document database was asked for member pages: first pages (50) and next pages (200), and on
// which side of the member's place.
struct PageRequests {
    int first = 0;
    int nextAscending = 0;
    int nextDescending = 0;
};

// Calls held back by a test and handed on to their service when it releases them.
class DeferredCalls {
public:
    qsizetype count() const { return held_.size(); }
    void release();

private:
    friend class MemberGridTest;
    struct Held {
        engine::MethodCall call;
        engine::MethodResult result;
        engine::MethodCallHandler service;
    };
    QList<Held> held_;
};

// The signed-in member "me" at latitude 0, longitude 0, a man who is shown women, so that only the
// members a test places count as members discovery can show. Members are placed on either side of his
// place in the order of their geohash.
class MemberGridTest : public AccountRemovalTest {
protected:
    void SetUp() override;

    // The degrees of latitude that make `km` kilometres.
    static double degreesNorth(double km);
    // A woman aged 30 about `km` kilometres north-east (on the ascending side) or south-west.
    static QVariantMap nearbyMember(const QString &userId, double km, bool ascending = true);
    // `count` members named prefix0, prefix1, ... on one side.
    static void placeMembers(const QString &prefix, int count, bool ascending);
    // From now on the page requests are counted in `requests_`.
    void countPageRequests();
    // From now on the calls on the document database that `pick` chooses wait in the returned holder.
    static std::shared_ptr<DeferredCalls> deferCalls(CallPick pick);
    // The count of members answers `total`, or no count when `total` is negative.
    void answerCountWith(qint64 total);

    std::shared_ptr<PageRequests> requests_ = std::make_shared<PageRequests>();
};

} // namespace vemora::testing
