#pragma once

#include "backend/document_patch.h"
#include "backend/document_store.h"
#include "backend/live_result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vemora::backend {

// What every engine behind DocumentStore shares: generated ids and the live watches (their bookkeeping,
// the results kept current one changed document at a time, the deliveries). An engine stores and reads
// documents, plans the live reading of a query, and says which documents changed since it was last asked.
class DocumentStoreEngine {
public:
    virtual ~DocumentStoreEngine() = default;

    virtual const std::filesystem::path &file() const = 0;
    virtual DocumentSnapshot get(const DocumentPath &path) = 0;
    virtual std::vector<DocumentSnapshot> query(const Query &query) = 0;
    virtual std::int64_t count(const Query &query) = 0;
    DocumentPath add(const CollectionPath &collection, const Map &data);
    virtual void set(const DocumentPath &path, const Map &data) = 0;
    virtual void update(const DocumentPath &path, const FieldChanges &fields) = 0;
    virtual void remove(const DocumentPath &path) = 0;

    std::uint64_t watch(Query query, DocumentStore::ChangesListener onChanges,
                        DocumentStore::ErrorListener onError);
    std::uint64_t watch(DocumentPath document, DocumentStore::DocumentListener onSnapshot,
                        DocumentStore::ErrorListener onError);
    void cancel(std::uint64_t id) { _watches.erase(id); }
    bool watching(std::uint64_t id) const { return _watches.contains(id); }
    void poll();
    void setWakeUp(std::function<void()> wakeUp) { _wakeUp = std::move(wakeUp); }
    virtual bool reachable() const { return true; }

protected:
    // How a live query is read: its whole result with the sort keys, and one document's row when it
    // belongs to the result; `descending` gives the direction of each sort key column.
    struct LiveReader {
        std::vector<bool> descending;
        std::function<std::vector<KeyedDocument>()> read;
        std::function<std::optional<KeyedDocument>(const DocumentPath &)> probe;
    };
    // The documents changed since the last call. `gap`: some changes may have been missed, so every watch
    // is read again in full.
    struct Changes {
        bool gap = false;
        std::map<std::string, std::set<std::string>, std::less<>> idsByCollection;
        std::set<std::string> documents;

        void add(const std::string &collection, const std::string &id) {
            idsByCollection[collection].insert(id);
            documents.insert(collection + '/' + id);
        }
    };

    // Stores a new document under `path`; false, writing nothing, when that id is already taken.
    virtual bool insert(const DocumentPath &path, const Map &data) = 0;
    // Throws StoreError(InvalidArgument) for a query it cannot run, before any watch is made.
    virtual LiveReader planLive(const Query &query) = 0;
    virtual std::optional<Changes> changes() = 0;
    // True when a failed reading is the engine's to mend (a lost connection it opens again, and then
    // reports a gap): the watch stays and is read again in full, rather than ending with the error.
    virtual bool recovers(const StoreError &) const { return false; }
    // After a write by this store: its watches, and those of the owner's other stores, are due a poll.
    void markChanged();

private:
    struct Watch {
        std::optional<Query> query;
        std::optional<LiveReader> reader;
        std::optional<DocumentPath> document;
        DocumentStore::ChangesListener onChanges;
        DocumentStore::DocumentListener onSnapshot;
        DocumentStore::ErrorListener onError;
        bool dirty = true;
        bool delivered = false;
        // Set after missing changes: the result is read again in full.
        bool reread = false;
        // The ids of the query's collection changed since the last delivery.
        std::set<std::string> changed;
        // Shared with a delivery under way, so that a listener may cancel its own watch.
        std::shared_ptr<LiveResult> result;
        std::optional<DocumentSnapshot> lastDocument;
    };

    std::uint64_t added(Watch watch);
    void deliver(std::uint64_t id);
    void deliverResults(Watch &watch);
    void deliverDocument(Watch &watch);

    std::map<std::uint64_t, Watch> _watches;
    std::uint64_t _nextWatch = 1;
    bool _polling = false;
    std::function<void()> _wakeUp;
};

} // namespace vemora::backend
