/*
 * Builds the member grid fixture: it seeds the document database with the signed-in member, places
 * other members at set distances around him, and taps the document database channel of the binary
 * messenger to count page queries, answer counts or hold calls back. deferCalls wraps whatever
 * handler is registered when it is called, so the order in which a test installs wrappers decides
 * which one sees a call first. The counters and held calls live in shared pointers that the
 * installed lambdas own together with the test.
 */
#include "tests/discover/discover_fixture.h"

#include "app/models/app_model.h"
#include "app/platform/document_database.h"
#include "app/plugins/geo/geo_factory.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "engine/binary_messenger.h"
#include "tests/support/blocking_wait.h"

#include <QDate>

#include <cmath>

namespace vemora::testing {

void DeferredCalls::release() {
    // std::exchange empties held_ before any call is handed on, so a call the service makes that
    // is deferred again lands in the fresh list and waits for the next release.
    for (Held &held : std::exchange(held_, {}))
        held.service(held.call, std::move(held.result));
}

std::shared_ptr<DeferredCalls> MemberGridTest::deferCalls(CallPick pick) {
    auto deferred = std::make_shared<DeferredCalls>();
    engine::BinaryMessenger &messenger = engine::BinaryMessenger::instance();
    const QString name = QString::fromLatin1(channels::kDocumentDatabase);
    // Dereferences the handler registered right now, so one must already be set; both held and
    // unpicked calls go to it rather than to the wrapper.
    const engine::MethodCallHandler service = *messenger.methodCallHandler(name);
    // Captures deferred by value, so the wrapper keeps the holder alive after the test drops its
    // pointer.
    messenger.setMethodCallHandler(name, [=](const engine::MethodCall &call, engine::MethodResult result) {
        if (pick(call))
            deferred->held_.append({call, std::move(result), service});
        else
            service(call, std::move(result));
    });
    return deferred;
}

void MemberGridTest::SetUp() {
    AccountRemovalTest::SetUp();
    // The grids start with nobody else around.
    blockingWait(DocumentDatabase::instance().doc("Users/anna").remove());
    blockingWait(DocumentDatabase::instance().doc("Users/ben").remove());
    QVariantMap me = memberDocument("me", "+66800000000");
    me.insert("user_fullname", "Mia Chan");
    me.insert("user_gender", "Male");
    putMember(me);
    holdMember(me);
}

double MemberGridTest::degreesNorth(double km) {
    // The globe the distances are measured on is 12,735,989.3 metres across.
    return km * 180.0 / (M_PI * 6367.99465);
}

QVariantMap MemberGridTest::nearbyMember(const QString &userId, double km, bool ascending) {
    // The same step north and east puts the member km away along the diagonal: for 1 km,
    // degreesNorth gives about 0.008997 degrees, so each coordinate gets about 0.006362. A
    // negative step places the member south-west.
    const double step = degreesNorth(km) / std::sqrt(2.0) * (ascending ? 1 : -1);
    QVariantMap member = memberDocument(userId, "+66810000000");
    member.insert("user_fullname", "Member " + userId);
    member.insert("user_birth_year", qlonglong(QDate::currentDate().year() - 31));
    member.insert("user_geo_point", GeoFactory().point(step, step).data());
    return member;
}

void MemberGridTest::placeMembers(const QString &prefix, int count, bool ascending) {
    // Distances grow by 10 metres per index from 100 metres, so prefix0 is nearest and prefix12
    // sits 0.22 km away.
    for (int i = 0; i < count; ++i)
        putMember(nearbyMember(prefix + QString::number(i), 0.1 + 0.01 * i, ascending));
}

void MemberGridTest::countPageRequests() {
    // Captures the shared counter by value, so the watcher can outlive the fixture's own pointer.
    watchCalls(channels::kDocumentDatabase, [requests = requests_](const engine::MethodCall &call) {
        if (call.method != cloud::method::kQuery)
            return;
        const QVariantMap query = call.arguments.toMap().value(cloud::key::kQuery).toMap();
        if (query.value(cloud::key::kCollection).toString() != "Users")
            return;
        const qint64 limit = query.value(cloud::key::kLimit).toLongLong();
        const QVariantList order = query.value(cloud::key::kOrderBy).toList();
        const bool descending =
            !order.isEmpty() && order.first().toMap().value(cloud::key::kDescending).toBool();
        // Only the limits 50 and 200 are counted and any other Users query is ignored; the side of
        // a next page comes from the first order-by entry alone.
        if (limit == 50)
            ++requests->first;
        else if (limit == 200)
            ++(descending ? requests->nextDescending : requests->nextAscending);
    });
}

void MemberGridTest::answerCountWith(qint64 total) {
    divertCalls(
        channels::kDocumentDatabase,
        [](const engine::MethodCall &call) { return call.method == cloud::method::kCount; },
        [total](const engine::MethodCall &, engine::MethodResult result) {
            // A negative total is answered with a null QVariant.
            result.success(total < 0 ? QVariant() : QVariant(total));
        });
}

} // namespace vemora::testing
