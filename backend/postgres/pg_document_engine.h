#pragma once

#include "backend/document_store_engine.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_query_planner.h"

#include <chrono>
#include <set>
#include <string>

namespace vemora::backend {

// The documents in a PostgreSQL database, as jsonb holding the stored form of DocumentJson. A trigger
// keeps every changed document's path in vemora_changes, and a notification follows each change's
// commit. This engine's connection listens from the first look for changes on (before any watch is read)
// and, at each notification, reads the changes of every transaction that was still running at its
// previous reading (its horizon), so every change committed after a reading reaches it, even one whose own
// notification was lost. A store that is never asked for changes (one that only reads) never listens:
// nothing would take the notifications, and an idle listener that takes none holds back the server's
// notification queue for every program. A one-shot read on a connection the server dropped is run again
// on a new one.
class PgDocumentEngine : public DocumentStoreEngine {
public:
    explicit PgDocumentEngine(const ServerAddress &server);

    const std::filesystem::path &file() const override;
    DocumentSnapshot get(const DocumentPath &path) override;
    std::vector<DocumentSnapshot> query(const Query &query) override;
    std::int64_t count(const Query &query) override;
    void set(const DocumentPath &path, const Map &data) override;
    void update(const DocumentPath &path, const FieldChanges &fields) override;
    void remove(const DocumentPath &path) override;
    bool reachable() const override { return _connection.connected(); }

protected:
    bool insert(const DocumentPath &path, const Map &data) override;
    LiveReader planLive(const Query &query) override;
    std::optional<Changes> changes() override;
    bool recovers(const StoreError &error) const override;

private:
    // The open connection, opened again (listening again, with a gap for the watches, once it listened)
    // when it was lost; throws StoreError(Unavailable) while the server is away.
    PgConnection &connection();
    void announceAfterCommit();
    // From now on, with a gap: what changed before was announced to nobody here.
    void listen();
    // After a write of this program: the watches here are due a poll, and the other programs are told.
    void announce();
    void readChanges(Changes &found);
    // The data as stored, with server timestamps set from the server's clock when it holds any.
    std::string stored(const Map &data);
    std::vector<KeyedDocument> readKeyed(const CollectionPath &collection, const PgLivePlan &plan);
    std::optional<KeyedDocument> probe(const DocumentPath &path, const PgLivePlan &plan);

    PgConnection _connection;
    PgQueryPlanner _planner;
    bool _listening = false;
    bool _gap = false;
    std::chrono::steady_clock::time_point _nextAttempt;
    std::chrono::steady_clock::time_point _nextPrune;
    std::string _horizon;         // the oldest transaction that was running at the last reading
    std::set<std::int64_t> _seen; // the changes already read from transactions at or after it
};

} // namespace vemora::backend
