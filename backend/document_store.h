#pragma once

#include "backend/document_change.h"
#include "backend/document_path.h"
#include "backend/document_snapshot.h"
#include "backend/field_path.h"
#include "backend/folder_opening.h"
#include "backend/query.h"
#include "backend/server_address.h"
#include "backend/store_error.h"
#include "backend/value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vemora::backend {

class DocumentStoreEngine;

// Cancels its watch when cancelled or destroyed; after that its callbacks are never called again.
class WatchHandle {
public:
    WatchHandle() = default;
    WatchHandle(WatchHandle &&other) noexcept;
    WatchHandle &operator=(WatchHandle &&other) noexcept;
    WatchHandle(const WatchHandle &) = delete;
    WatchHandle &operator=(const WatchHandle &) = delete;
    ~WatchHandle();

    void cancel();
    bool active() const;

private:
    friend class DocumentStore;
    WatchHandle(std::weak_ptr<DocumentStoreEngine> engine, std::uint64_t id);
    std::weak_ptr<DocumentStoreEngine> _engine;
    std::uint64_t _id = 0;
};

// The document database: one SQLite file in WAL mode, shared by every process on the machine that opens it,
// or the database of a PostgreSQL server, shared by every program that reaches it, on any machine. Both
// give the same documents, queries and live results.
//
// Each write is one transaction, committed before the call returns, so a write that returned survives a
// crash of the process. Several processes may read and write the same documents; a writer waits for
// another one's transaction to end.
//
// A store is used by one thread at a time: the thread that opened it, or one it was handed to before its
// next use. A program with several threads gives each its own store (writes on one, live watches on
// another, reads on others): they see each other's committed writes as any two programs do. Live watches
// are driven by the owner: call pollChanges() every few milliseconds (changes by other stores and
// processes are noticed there) and whenever a wake-up callback asks for it (after a write or a new watch
// in this process). Results reach the callbacks only from inside pollChanges(), on its thread.
//
// On a server every wait is bounded (see PgConnection): a write held up past its limit fails with
// StoreError(Unavailable) as a refused one does. In a folder a write waits for another program's index
// build up to two minutes; it belongs off any thread that must stay responsive.
class DocumentStore {
public:
    static constexpr const char *fileName = "documents.sqlite";

    // `location` is the database file when it ends in ".sqlite", otherwise the folder holding
    // documents.sqlite (created when missing). Throws StoreError: Unavailable when the folder or file
    // cannot be created, opened or written, DataLoss when the file is corrupt, another program's
    // database or of a newer format. An existing file is never replaced. ExistingOnly makes nothing: a
    // file that is not there (any more) throws UnusableStoreError.
    explicit DocumentStore(const std::filesystem::path &location,
                           FolderOpening opening = FolderOpening::CreateWhenMissing);
    // The documents on a PostgreSQL server. Its schema is made on the first connection to an empty
    // database. Throws StoreError: Unavailable when the server cannot be reached or refuses the
    // credential (the message names the server by ServerAddress::describe(), never with its password),
    // DataLoss when the database holds another program's tables or a newer schema. Server timestamps
    // take the server's clock (to the microsecond). Texts holding the NUL character are refused with
    // InvalidArgument, as jsonb cannot hold them. A get, query or count that finds its connection dropped
    // (the server restarted) runs again on a new one. While the server is away reads and writes throw
    // StoreError(Unavailable) and pollChanges() tries the connection again now and then; once it is back
    // every watch is read again in full, so no change made meanwhile is missed.
    explicit DocumentStore(const ServerAddress &server);
    ~DocumentStore();
    DocumentStore(const DocumentStore &) = delete;
    DocumentStore &operator=(const DocumentStore &) = delete;

    // The SQLite file; empty for a server.
    const std::filesystem::path &file() const;

    DocumentSnapshot get(const DocumentPath &path) const;
    // Stores `data` under a new generated id (20 characters of A-Z, a-z, 0-9) and gives its path.
    DocumentPath add(const CollectionPath &collection, const Map &data);
    // Replaces the whole document, creating it when missing.
    void set(const DocumentPath &path, const Map &data);
    // Changes the named fields of an existing document (StoreError NotFound when it does not exist).
    // Field paths through missing or non-map values create the maps on the way.
    void update(const DocumentPath &path, const std::vector<std::pair<FieldPath, Value>> &fields);
    // Deleting a missing document is not an error.
    void remove(const DocumentPath &path);

    std::vector<DocumentSnapshot> query(const Query &query) const;
    // The number of documents `query` gives, counted without reading them.
    std::int64_t count(const Query &query) const;

    using ResultsListener = std::function<void(const std::vector<DocumentSnapshot> &)>;
    // The whole result and the steps from the previous one (see DocumentChange); on the first delivery
    // every document is Added.
    using ChangesListener = std::function<void(const std::vector<DocumentSnapshot> &results,
                                               const std::vector<DocumentChange> &changes)>;
    using DocumentListener = std::function<void(const DocumentSnapshot &)>;
    using ErrorListener = std::function<void(const StoreError &)>;

    // The first result set arrives on the next pollChanges(), then a whole new one after every committed
    // change that alters it. An invalid query throws here. A watch whose re-reading fails reports the
    // error once and ends.
    WatchHandle watch(const Query &query, ResultsListener onResults, ErrorListener onError = {});
    // The same, with the changes. The result is kept current one changed document at a time, in time
    // proportional to the change rather than to the result's length, and read again in full only when
    // that cannot be known so (the first time, after missing part of the change log, when a document
    // leaves a result that its limit had filled).
    WatchHandle watchChanges(const Query &query, ChangesListener onChanges, ErrorListener onError = {});
    WatchHandle watch(const DocumentPath &path, DocumentListener onSnapshot, ErrorListener onError = {});

    // Delivers what changed since the last call. Cheap when nothing did.
    void pollChanges();
    // False from the moment pollChanges() finds the server's connection lost until it has opened it
    // again; always true for a folder.
    bool reachable() const;
    // Called (synchronously, from inside the store) after each write of this store and each new watch:
    // the owner schedules a poll, of this store or of the one that holds its watches, on its next turn.
    void setWakeUp(std::function<void()> wakeUp);

private:
    std::shared_ptr<DocumentStoreEngine> _engine;
};

} // namespace vemora::backend
