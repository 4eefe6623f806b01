/*
 * Holds the live watches shared by every engine and drives them from poll(). changes() reports
 * what changed, the matching watches are marked dirty, and deliver() reads each dirty watch and
 * calls its listener. A query watch probes only the changed ids and applies them to its
 * LiveResult, falling back to a full read() when that fails to place them. A document watch gets
 * its document again and calls back only when the snapshot differs. Listeners may write, poll or
 * cancel watches, so deliveries go by watch id rather than by held iterators.
 */
#include "backend/document_store_engine.h"

#include <random>
#include <utility>

namespace vemora::backend {
namespace {

std::string generatedId() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each thread seeds its own generator once from random_device, so stores on different threads
    // need no lock to draw ids.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // 0 to 61 indexes the 62 letters and digits; the array's last char, its terminating NUL, is
    // never picked.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id(20, ' ');
    for (char &c : id)
        c = alphabet[pick(random)];
    return id;
}

} // namespace

DocumentPath DocumentStoreEngine::add(const CollectionPath &collection, const Map &data) {
    // 62^20 ids make a clash all but impossible; should one happen, draw again.
    while (true) {
        DocumentPath path = collection.document(generatedId());
        // insert() gives false without writing when the id is taken, so the loop repeats only on a
        // clash.
        if (insert(path, data))
            return path;
    }
}

void DocumentStoreEngine::markChanged() {
    if (_wakeUp)
        _wakeUp();
}

std::uint64_t DocumentStoreEngine::added(Watch watch) {
    // Ids start at 1 and only grow, so 0, the id of an empty WatchHandle, never names a watch.
    const std::uint64_t id = _nextWatch++;
    _watches.emplace(id, std::move(watch));
    // A new watch starts dirty; the wake-up asks the owner for the poll that delivers its first
    // result.
    if (_wakeUp)
        _wakeUp();
    return id;
}

std::uint64_t DocumentStoreEngine::watch(Query query, DocumentStore::ChangesListener onChanges,
                                         DocumentStore::ErrorListener onError) {
    LiveReader reader = planLive(query); // an invalid query fails here, not on the first poll
    Watch watch;
    // The result is made from reader.descending and query.limit before both are moved into the
    // watch.
    watch.result = std::make_shared<LiveResult>(reader.descending, query.limit);
    watch.query = std::move(query);
    watch.reader = std::move(reader);
    watch.onChanges = std::move(onChanges);
    watch.onError = std::move(onError);
    return added(std::move(watch));
}

std::uint64_t DocumentStoreEngine::watch(DocumentPath document, DocumentStore::DocumentListener onSnapshot,
                                         DocumentStore::ErrorListener onError) {
    Watch watch;
    watch.document = std::move(document);
    watch.onSnapshot = std::move(onSnapshot);
    watch.onError = std::move(onError);
    return added(std::move(watch));
}

void DocumentStoreEngine::poll() {
    // A listener that writes or polls again is served by the next round, not from inside this one.
    if (_polling)
        return;
    _polling = true;
    // Done clears _polling however poll() leaves, including by an exception from changes() or a
    // listener, so one failed round does not block every later poll.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{_polling};

    // No value from changes() means nothing new to match; watches already dirty, such as new ones,
    // are still delivered below.
    if (const std::optional<Changes> changed = changes()) {
        for (auto &[id, watch] : _watches) {
            if (watch.document) {
                watch.dirty =
                    watch.dirty || changed->gap || changed->documents.contains(watch.document->str());
                continue;
            }
            // After a gap the reported ids may be incomplete, so query watches are read in full
            // instead of probed.
            if (changed->gap) {
                watch.reread = watch.dirty = true;
            } else if (const auto ids = changed->idsByCollection.find(watch.query->collection.str());
                       ids != changed->idsByCollection.end()) {
                watch.dirty = true;
                // Ids gather in the watch until its next delivery. Only changes in the query's own
                // collection count.
                watch.changed.insert(ids->second.begin(), ids->second.end());
            }
        }
    }

    // The ids are collected first because a listener may add or cancel watches, which would break
    // iteration over _watches.
    std::vector<std::uint64_t> dirty;
    for (const auto &[id, watch] : _watches)
        if (watch.dirty)
            dirty.push_back(id);
    for (const std::uint64_t id : dirty)
        deliver(id);
}

void DocumentStoreEngine::deliver(std::uint64_t id) {
    auto it = _watches.find(id);
    if (it == _watches.end()) // cancelled by an earlier listener of this round
        return;
    Watch &watch = it->second;
    // The flag is cleared before the attempt, so a failed delivery is tried again only once a
    // later change or gap marks the watch.
    watch.dirty = false;
    try {
        if (watch.query)
            deliverResults(watch);
        else
            deliverDocument(watch);
    } catch (const StoreError &error) {
        it = _watches.find(id); // a listener called on the way may have cancelled it
        if (it == _watches.end())
            return;
        // A recoverable error keeps the watch and asks for a full read. The gap the engine reports
        // after reconnecting makes the watch dirty again.
        if (recovers(error)) {
            it->second.reread = true;
            return;
        }
        // The listener is copied out before the watch is erased, so it stays alive while it runs.
        const auto listener = it->second.onError;
        _watches.erase(it);
        if (listener)
            listener(error);
    }
}

void DocumentStoreEngine::deliverResults(Watch &watch) {
    const std::shared_ptr<LiveResult> result = watch.result;
    // The pending ids are taken and cleared at once. On a failure they are lost, and a later full
    // read covers them.
    const std::set<std::string> changed = std::exchange(watch.changed, {});
    // The first delivery, and any after a gap or a recoverable error, reads in full; std::exchange
    // clears reread as it reads it.
    bool incremental = watch.delivered && !std::exchange(watch.reread, false);
    // Every reading comes before the result changes, so that one that fails leaves the result as the
    // listener last saw it.
    std::vector<std::pair<DocumentPath, std::optional<KeyedDocument>>> probed;
    for (auto id = changed.begin(); incremental && id != changed.end(); ++id) {
        const DocumentPath path = watch.query->collection.document(*id);
        probed.emplace_back(path, watch.reader->probe(path));
    }
    ResultDelivery delivery;
    for (auto row = probed.begin(); incremental && row != probed.end(); ++row)
        incremental = result->apply(row->first, std::move(row->second), delivery);
    const auto listener = watch.onChanges;
    if (!incremental) {
        std::vector<KeyedDocument> fresh;
        try {
            fresh = watch.reader->read();
        } catch (const StoreError &) {
            if (!delivery.changes.empty()) // the steps already taken still reach the listener
                listener(result->documents(), delivery.changes);
            throw;
        }
        result->replace(std::move(fresh), delivery);
    }
    // A later delivery with no steps is skipped, since a changed document need not alter the
    // result. The first delivery is always sent, even when empty.
    if (watch.delivered && delivery.changes.empty())
        return;
    watch.delivered = true;
    listener(result->documents(), delivery.changes);
}

void DocumentStoreEngine::deliverDocument(Watch &watch) {
    DocumentSnapshot snapshot = get(*watch.document);
    // Snapshots compare by path, existence and data, so a write that leaves the document as it was
    // calls back nothing.
    if (watch.lastDocument == snapshot)
        return;
    watch.lastDocument = snapshot;
    // Copied, so the listener may cancel its own watch while it runs.
    const auto listener = watch.onSnapshot;
    listener(snapshot);
}

} // namespace vemora::backend
