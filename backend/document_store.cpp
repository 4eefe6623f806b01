/*
 * DocumentStore hands each call to one shared engine: SQLite for a folder or file, PostgreSQL for
 * a server, chosen by the constructor. WatchHandle holds only a weak pointer to that engine and a
 * watch id. A handle that outlives its store therefore cancels nothing and reports inactive rather
 * than reaching a destroyed engine. A moved-from handle is left with id 0 and an empty engine
 * pointer, so its destructor does nothing.
 */
#include "backend/document_store.h"

#include "backend/document_store_engine.h"
#include "backend/postgres/pg_document_engine.h"
#include "backend/sqlite_document_engine.h"

namespace vemora::backend {

WatchHandle::WatchHandle(std::weak_ptr<DocumentStoreEngine> engine, std::uint64_t id)
    : _engine(std::move(engine))
    , _id(id) {}

WatchHandle::WatchHandle(WatchHandle &&other) noexcept
    : _engine(std::move(other._engine))
    , _id(std::exchange(other._id, 0)) {}

WatchHandle &WatchHandle::operator=(WatchHandle &&other) noexcept {
    if (this != &other) {
        // The watch this handle held is ended before it takes over the other's, so the old watch
        // does not keep running with no handle left to end it.
        cancel();
        _engine = std::move(other._engine);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

WatchHandle::~WatchHandle() {
    cancel();
}

void WatchHandle::cancel() {
    if (const auto engine = _engine.lock())
        engine->cancel(_id);
    // After the reset, a second cancel() or the destructor does nothing, and active() gives false.
    _engine.reset();
}

bool WatchHandle::active() const {
    const auto engine = _engine.lock();
    // Both checks are needed: the engine may be gone with its store, or the engine may have ended
    // the watch after reporting an error.
    return engine && engine->watching(_id);
}

DocumentStore::DocumentStore(const std::filesystem::path &location, FolderOpening opening)
    : _engine(std::make_shared<SqliteDocumentEngine>(location, opening)) {}

DocumentStore::DocumentStore(const ServerAddress &server)
    : _engine(std::make_shared<PgDocumentEngine>(server)) {}

DocumentStore::~DocumentStore() = default;

const std::filesystem::path &DocumentStore::file() const {
    return _engine->file();
}

DocumentSnapshot DocumentStore::get(const DocumentPath &path) const {
    return _engine->get(path);
}

DocumentPath DocumentStore::add(const CollectionPath &collection, const Map &data) {
    return _engine->add(collection, data);
}

void DocumentStore::set(const DocumentPath &path, const Map &data) {
    _engine->set(path, data);
}

void DocumentStore::update(const DocumentPath &path, const std::vector<std::pair<FieldPath, Value>> &fields) {
    _engine->update(path, fields);
}

void DocumentStore::remove(const DocumentPath &path) {
    _engine->remove(path);
}

std::vector<DocumentSnapshot> DocumentStore::query(const Query &query) const {
    return _engine->query(query);
}

std::int64_t DocumentStore::count(const Query &query) const {
    return _engine->count(query);
}

WatchHandle DocumentStore::watch(const Query &query, ResultsListener onResults, ErrorListener onError) {
    // A plain result watch is a changes watch whose lambda drops the list of changes. The listener
    // is moved into the lambda rather than copied.
    return watchChanges(
        query,
        [onResults = std::move(onResults)](const std::vector<DocumentSnapshot> &results,
                                           const std::vector<DocumentChange> &) { onResults(results); },
        std::move(onError));
}

WatchHandle DocumentStore::watchChanges(const Query &query, ChangesListener onChanges,
                                        ErrorListener onError) {
    // The engine registers the watch and gives its id. The handle gets a weak pointer made from
    // the shared one, so a handle never keeps the engine alive.
    return {_engine, _engine->watch(query, std::move(onChanges), std::move(onError))};
}

WatchHandle DocumentStore::watch(const DocumentPath &path, DocumentListener onSnapshot,
                                 ErrorListener onError) {
    return {_engine, _engine->watch(path, std::move(onSnapshot), std::move(onError))};
}

void DocumentStore::pollChanges() {
    _engine->poll();
}

bool DocumentStore::reachable() const {
    return _engine->reachable();
}

void DocumentStore::setWakeUp(std::function<void()> wakeUp) {
    _engine->setWakeUp(std::move(wakeUp));
}

} // namespace vemora::backend
