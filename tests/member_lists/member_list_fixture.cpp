/*
 * Implements MemberListTest's seeding and counting helpers: relate stores members and their
 * relation documents one write at a time, and countRelationPages tallies the database's page
 * queries for one collection into the pages_ counters.
 */
#include "tests/member_lists/member_list_fixture.h"

#include "app/platform/document_database.h"
#include "app/platform/field_value.h"
#include "common/channel_names.h"
#include "common/cloud_protocol.h"
#include "tests/support/blocking_wait.h"

namespace vemora::testing {

void MemberListTest::relate(const ListCase &list, const QString &prefix, int count) {
    for (int i = 0; i < count; ++i) {
        const QString id = prefix + QString::number(i);
        putMember(nearbyMember(id, 1));
        // Waiting on each add gives the documents their server timestamps in the order of i.
        blockingWait(DocumentDatabase::instance()
                         .collection(list.collection)
                         .add({{list.ownKey, "me"},
                               {list.memberKey, id},
                               {"timestamp", FieldValue::serverTimestamp()}}));
    }
}

void MemberListTest::countRelationPages(const char *collection) {
    // The watcher keeps its own copy of the shared pointer, so the counters stay alive as long as
    // the watcher does.
    watchCalls(channels::kDocumentDatabase, [pages = pages_, collection](const engine::MethodCall &call) {
        if (call.method != cloud::method::kQuery)
            return;
        const QVariantMap query = call.arguments.toMap().value(cloud::key::kQuery).toMap();
        // Only queries of this collection with a limit of 20, the list's page size, are counted.
        if (query.value(cloud::key::kCollection).toString() != collection ||
            query.value(cloud::key::kLimit).toLongLong() != 20)
            return;
        // A start-after value marks a next page; without one it is a first page.
        ++(query.contains(cloud::key::kStartAfter) ? pages->nextAscending : pages->first);
    });
}

} // namespace vemora::testing
