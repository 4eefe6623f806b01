#include "backend/document_store.h"

#include "backend/document_json.h"
#include "backend/document_patch.h"
#include "backend/live_result.h"
#include "backend/query_planner.h"
#include "backend/sqlite_database.h"

#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <unordered_map>

namespace vemora::backend {
namespace {

// 'Vmor': marks the file as ours, so another program's database is refused rather than changed.
constexpr std::int64_t applicationId = 0x566D6F72;
constexpr std::int64_t schemaVersion = 1;
// The change log keeps at least this many entries; a watcher that fell further behind re-reads all.
constexpr std::int64_t keptChanges = 10000;
constexpr std::size_t keptStatements = 64;

// Every change to `documents`, whoever makes it (this store, another process, the sqlite3 prompt),
// leaves its document in `changes`; watchers read the log from the sequence number they last saw.
constexpr const char *schemaSql = R"sql(
CREATE TABLE documents(
  collection TEXT NOT NULL,
  id TEXT NOT NULL,
  data TEXT NOT NULL CHECK (json_valid(data) AND json_type(data) = 'object'),
  UNIQUE (collection, id));
CREATE TABLE changes(seq INTEGER PRIMARY KEY AUTOINCREMENT, collection TEXT NOT NULL, id TEXT NOT NULL);
CREATE TRIGGER documents_inserted AFTER INSERT ON documents BEGIN
  INSERT INTO changes(collection, id) VALUES (NEW.collection, NEW.id);
END;
CREATE TRIGGER documents_updated AFTER UPDATE ON documents BEGIN
  INSERT INTO changes(collection, id) VALUES (OLD.collection, OLD.id);
  INSERT INTO changes(collection, id) SELECT NEW.collection, NEW.id
    WHERE NEW.collection IS NOT OLD.collection OR NEW.id IS NOT OLD.id;
END;
CREATE TRIGGER documents_deleted AFTER DELETE ON documents BEGIN
  INSERT INTO changes(collection, id) VALUES (OLD.collection, OLD.id);
END;
CREATE TABLE indexed_fields(path TEXT PRIMARY KEY, num INTEGER NOT NULL UNIQUE);
CREATE TABLE query_indexes(shape TEXT PRIMARY KEY, num INTEGER NOT NULL UNIQUE);
)sql";

std::filesystem::path databaseFile(const std::filesystem::path &location) {
    if (location.extension() == ".sqlite")
        return location;
    std::error_code error;
    std::filesystem::create_directories(location, error);
    if (error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot create the folder " + location.string() + ": " + error.message());
    return location / DocumentStore::fileName;
}

std::string generatedId() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id(20, ' ');
    for (char &c : id)
        c = alphabet[pick(random)];
    return id;
}

} // namespace

class DocumentStoreEngine {
public:
    explicit DocumentStoreEngine(const std::filesystem::path &location);

    DocumentSnapshot get(const DocumentPath &path);
    std::vector<DocumentSnapshot> query(const Query &query);
    std::int64_t count(const Query &query);
    DocumentPath add(const CollectionPath &collection, const Map &data);
    void set(const DocumentPath &path, const Map &data);
    void update(const DocumentPath &path, const FieldChanges &fields);
    void remove(const DocumentPath &path);

    std::uint64_t watch(Query query, DocumentStore::ChangesListener onChanges,
                        DocumentStore::ErrorListener onError);
    std::uint64_t watch(DocumentPath document, DocumentStore::DocumentListener onSnapshot,
                        DocumentStore::ErrorListener onError);
    void cancel(std::uint64_t id) { _watches.erase(id); }
    bool watching(std::uint64_t id) const { return _watches.contains(id); }
    void poll();
    void setWakeUp(std::function<void()> wakeUp) { _wakeUp = std::move(wakeUp); }

    const std::filesystem::path file;

private:
    struct Watch {
        std::optional<Query> query;
        std::optional<LivePlan> plan;
        std::optional<DocumentPath> document;
        DocumentStore::ChangesListener onChanges;
        DocumentStore::DocumentListener onSnapshot;
        DocumentStore::ErrorListener onError;
        bool dirty = true;
        bool delivered = false;
        // Set after missing part of the change log: the result is read again in full.
        bool reread = false;
        // The ids of the query's collection changed since the last delivery.
        std::set<std::string> changed;
        // Shared with a delivery under way, so that a listener may cancel its own watch.
        std::shared_ptr<LiveResult> result;
        std::optional<DocumentSnapshot> lastDocument;
    };

    bool openSchema();
    template <typename Write> void writeTransaction(Write write);
    void store(SqliteStatement &statement, const DocumentPath &path, const std::string &json);
    std::optional<Map> read(const DocumentPath &path);
    SqliteStatement &cached(const std::string &sql);
    void markChanged();
    void deliver(std::uint64_t id);
    void deliverResults(Watch &watch);
    void deliverDocument(Watch &watch);
    // The query's whole result with the sort keys, and one document's row when it belongs to the result.
    std::vector<KeyedDocument> readKeyed(const Query &query, const LivePlan &plan);
    std::optional<KeyedDocument> probe(const DocumentPath &path, const LivePlan &plan);

    SqliteDatabase _db;
    const bool _schemaOpen; // before the statements, which need the tables
    SqliteStatement _read;
    SqliteStatement _insert;
    SqliteStatement _upsert;
    SqliteStatement _delete;
    SqliteStatement _changes;
    SqliteStatement _dataVersion;
    QueryPlanner _planner;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> _statements;

    std::map<std::uint64_t, Watch> _watches;
    std::uint64_t _nextWatch = 1;
    std::int64_t _lastChange = 0;
    std::int64_t _dataVersionSeen = 0;
    std::int64_t _writes = 0;
    bool _localChange = false;
    bool _polling = false;
    std::function<void()> _wakeUp;
};

DocumentStoreEngine::DocumentStoreEngine(const std::filesystem::path &location)
    : file(databaseFile(location))
    , _db(file)
    , _schemaOpen(openSchema())
    , _read(_db, "SELECT data FROM documents WHERE collection = ? AND id = ?")
    , _insert(_db, "INSERT INTO documents(collection, id, data) VALUES (?, ?, ?)")
    , _upsert(_db, "INSERT INTO documents(collection, id, data) VALUES (?, ?, ?) "
                   "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data")
    , _delete(_db, "DELETE FROM documents WHERE collection = ? AND id = ?")
    , _changes(_db, "SELECT seq, collection, id FROM changes WHERE seq > ? ORDER BY seq")
    , _dataVersion(_db, "PRAGMA data_version")
    , _planner(_db) {
    SqliteStatement last(_db, "SELECT coalesce(max(seq), 0) FROM changes");
    last.step();
    _lastChange = last.integer(0);
    _dataVersionSeen = _db.pragmaInteger("data_version");
}

bool DocumentStoreEngine::openSchema() {
    // Reading the schema is what reveals a file that is not an SQLite database at all.
    const std::int64_t schemaCookie = _db.pragmaInteger("schema_version"); // 0: nothing created yet
    if (sqlite3_db_readonly(_db.handle(), "main") == 1)
        throw StoreError(StoreError::Code::Unavailable,
                         "the database file " + file.string() + " is read-only");
    const std::int64_t id = _db.pragmaInteger("application_id");
    const std::int64_t version = _db.pragmaInteger("user_version");
    if (schemaCookie != 0 && id != applicationId)
        throw StoreError(StoreError::Code::DataLoss,
                         "the file " + file.string() +
                             " is another program's database, not a document store");
    if (id == applicationId && version != schemaVersion)
        throw StoreError(StoreError::Code::DataLoss, "the document store " + file.string() +
                                                         " has an unknown format (version " +
                                                         std::to_string(version) + ")");
    {
        SqliteStatement wal(_db, "PRAGMA journal_mode = WAL");
        if (!wal.step() || wal.text(0) != "wal")
            throw StoreError(StoreError::Code::Unavailable,
                             "the database file " + file.string() + " cannot be opened for writing");
    }
    // With WAL, synchronous=NORMAL makes each commit reach the log file before the write returns, so an
    // acknowledged write survives the process being killed at any moment and the file stays consistent
    // even through a power cut; only a power cut can take back the last commits before the next
    // checkpoint. FULL would close that gap too, at a disk flush per write: a fifth of the write rate here.
    _db.execute("PRAGMA synchronous = NORMAL");
    // Pages read through a memory map and a larger cache: reads of a big collection skip a system call
    // per page.
    _db.execute("PRAGMA mmap_size = 1073741824");
    _db.execute("PRAGMA cache_size = -32768");
    if (schemaCookie != 0)
        return true;
    _db.execute("BEGIN IMMEDIATE");
    try {
        // Another process may have created the schema while this one waited for the lock.
        if (_db.pragmaInteger("application_id") != applicationId) {
            _db.execute(schemaSql);
            _db.execute("PRAGMA application_id = " + std::to_string(applicationId));
            _db.execute("PRAGMA user_version = " + std::to_string(schemaVersion));
        }
        _db.execute("COMMIT");
    } catch (...) {
        sqlite3_exec(_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return true;
}

template <typename Write> void DocumentStoreEngine::writeTransaction(Write write) {
    _db.execute("BEGIN IMMEDIATE");
    try {
        write();
        if (++_writes % 1000 == 0)
            _db.execute("DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - " +
                        std::to_string(keptChanges));
        _db.execute("COMMIT");
    } catch (...) {
        sqlite3_exec(_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    markChanged();
}

void DocumentStoreEngine::markChanged() {
    _localChange = true;
    if (!_watches.empty() && _wakeUp)
        _wakeUp();
}

std::optional<Map> DocumentStoreEngine::read(const DocumentPath &path) {
    SqliteStatement::Use use(_read);
    use->bind(1, path.parent().str()).bind(2, path.id());
    if (!use->step())
        return std::nullopt;
    return DocumentJson::decodeMap(use->text(0));
}

void DocumentStoreEngine::store(SqliteStatement &statement, const DocumentPath &path,
                                const std::string &json) {
    SqliteStatement::Use use(statement);
    use->bind(1, path.parent().str()).bind(2, path.id()).bind(3, json).step();
}

DocumentSnapshot DocumentStoreEngine::get(const DocumentPath &path) {
    auto data = read(path);
    return {path, data.has_value(), data ? std::move(*data) : Map{}};
}

DocumentPath DocumentStoreEngine::add(const CollectionPath &collection, const Map &data) {
    // Unsupported values are refused here, before anything is locked or written.
    const std::string json = DocumentJson::encode(DocumentPatch::resolved(data, Timestamp::now()));
    while (true) {
        const DocumentPath path = collection.document(generatedId());
        try {
            writeTransaction([&] { store(_insert, path, json); });
            return path;
        } catch (const StoreError &error) {
            // 62^20 ids make a clash all but impossible; should one happen, draw again.
            if (error.code() != StoreError::Code::InvalidArgument || get(path).exists == false)
                throw;
        }
    }
}

void DocumentStoreEngine::set(const DocumentPath &path, const Map &data) {
    const std::string json = DocumentJson::encode(DocumentPatch::resolved(data, Timestamp::now()));
    writeTransaction([&] { store(_upsert, path, json); });
}

void DocumentStoreEngine::update(const DocumentPath &path, const FieldChanges &fields) {
    DocumentPatch::checkUpdate(fields);
    writeTransaction([&] {
        auto data = read(path);
        if (!data)
            throw StoreError(StoreError::Code::NotFound, "no document to update: " + path.str());
        DocumentPatch::applyUpdate(*data, fields, Timestamp::now());
        store(_upsert, path, DocumentJson::encode(*data));
    });
}

void DocumentStoreEngine::remove(const DocumentPath &path) {
    writeTransaction([&] {
        SqliteStatement::Use use(_delete);
        use->bind(1, path.parent().str()).bind(2, path.id()).step();
    });
}

SqliteStatement &DocumentStoreEngine::cached(const std::string &sql) {
    auto it = _statements.find(sql);
    if (it == _statements.end()) {
        if (_statements.size() >= keptStatements)
            _statements.clear();
        it = _statements.emplace(sql, std::make_unique<SqliteStatement>(_db, sql)).first;
    }
    return *it->second;
}

std::vector<DocumentSnapshot> DocumentStoreEngine::query(const Query &query) {
    const PlannedQuery planned = _planner.plan(query, false);
    if (planned.empty)
        return {};
    // Read into small blocks and moved into one vector at the end: a large block allocated first makes the
    // allocator merge all the small ones freed before (the previous page's documents, typically) instead
    // of handing them out again for this page's documents, which costs more than the move.
    std::deque<DocumentSnapshot> read;
    SqliteStatement::Use use(cached(planned.sql));
    for (std::size_t i = 0; i < planned.arguments.size(); ++i)
        use->bindValue(static_cast<int>(i + 1), planned.arguments[i]);
    DocumentJson::Shape shape;
    while (use->step())
        read.push_back(
            {query.collection.document(use->text(0)), true, DocumentJson::decodeMap(use->text(1), &shape)});
    return {std::make_move_iterator(read.begin()), std::make_move_iterator(read.end())};
}

std::int64_t DocumentStoreEngine::count(const Query &query) {
    const PlannedQuery planned = _planner.plan(query, true);
    if (planned.empty)
        return 0;
    SqliteStatement::Use use(cached(planned.sql));
    for (std::size_t i = 0; i < planned.arguments.size(); ++i)
        use->bindValue(static_cast<int>(i + 1), planned.arguments[i]);
    use->step();
    return use->integer(0);
}

std::uint64_t DocumentStoreEngine::watch(Query query, DocumentStore::ChangesListener onChanges,
                                         DocumentStore::ErrorListener onError) {
    LivePlan plan = _planner.planLive(query); // an invalid query fails here, not on the first poll
    Watch watch;
    watch.result = std::make_shared<LiveResult>(plan.descending, query.limit);
    watch.query = std::move(query);
    watch.plan = std::move(plan);
    watch.onChanges = std::move(onChanges);
    watch.onError = std::move(onError);
    const std::uint64_t id = _nextWatch++;
    _watches.emplace(id, std::move(watch));
    if (_wakeUp)
        _wakeUp();
    return id;
}

std::uint64_t DocumentStoreEngine::watch(DocumentPath document, DocumentStore::DocumentListener onSnapshot,
                                         DocumentStore::ErrorListener onError) {
    Watch watch;
    watch.document = std::move(document);
    watch.onSnapshot = std::move(onSnapshot);
    watch.onError = std::move(onError);
    const std::uint64_t id = _nextWatch++;
    _watches.emplace(id, std::move(watch));
    if (_wakeUp)
        _wakeUp();
    return id;
}

void DocumentStoreEngine::poll() {
    // A listener that writes or polls again is served by the next round, not from inside this one.
    if (_polling)
        return;
    _polling = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{_polling};

    bool changed = std::exchange(_localChange, false);
    {
        SqliteStatement::Use use(_dataVersion);
        use->step();
        const std::int64_t version = use->integer(0);
        changed = changed || version != _dataVersionSeen;
        _dataVersionSeen = version;
    }
    if (changed) {
        std::map<std::string, std::set<std::string>, std::less<>> idsByCollection;
        std::set<std::string> documents;
        bool gap = false;
        SqliteStatement::Use use(_changes);
        use->bind(1, _lastChange);
        while (use->step()) {
            const std::int64_t seq = use->integer(0);
            gap = gap || (documents.empty() && seq != _lastChange + 1);
            _lastChange = seq;
            idsByCollection[std::string(use->text(1))].emplace(use->text(2));
            documents.emplace(std::string(use->text(1)) + '/' + std::string(use->text(2)));
        }
        for (auto &[id, watch] : _watches) {
            if (watch.document) {
                watch.dirty = watch.dirty || gap || documents.contains(watch.document->str());
                continue;
            }
            if (gap) {
                watch.reread = watch.dirty = true;
            } else if (const auto ids = idsByCollection.find(watch.query->collection.str());
                       ids != idsByCollection.end()) {
                watch.dirty = true;
                watch.changed.insert(ids->second.begin(), ids->second.end());
            }
        }
    }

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
    watch.dirty = false;
    try {
        if (watch.query)
            deliverResults(watch);
        else
            deliverDocument(watch);
    } catch (const StoreError &error) {
        const auto listener = watch.onError;
        _watches.erase(it);
        if (listener)
            listener(error);
    }
}

void DocumentStoreEngine::deliverResults(Watch &watch) {
    const std::shared_ptr<LiveResult> result = watch.result;
    const std::set<std::string> changed = std::exchange(watch.changed, {});
    bool incremental = watch.delivered && !std::exchange(watch.reread, false);
    ResultDelivery delivery;
    for (auto id = changed.begin(); incremental && id != changed.end(); ++id) {
        const DocumentPath path = watch.query->collection.document(*id);
        incremental = result->apply(path, probe(path, *watch.plan), delivery);
    }
    if (!incremental)
        result->replace(readKeyed(*watch.query, *watch.plan), delivery);
    if (watch.delivered && delivery.changes.empty())
        return;
    watch.delivered = true;
    const auto listener = watch.onChanges;
    listener(result->documents(), delivery.changes);
}

void DocumentStoreEngine::deliverDocument(Watch &watch) {
    DocumentSnapshot snapshot = get(*watch.document);
    if (watch.lastDocument == snapshot)
        return;
    watch.lastDocument = snapshot;
    const auto listener = watch.onSnapshot;
    listener(snapshot);
}

namespace {

KeyedDocument keyedRow(const SqliteStatement &row, const CollectionPath &collection, std::size_t keyColumns) {
    KeyedDocument keyed{{collection.document(row.text(0)), true, DocumentJson::decodeMap(row.text(1))}, {}};
    keyed.key.reserve(keyColumns);
    for (std::size_t i = 0; i < keyColumns; ++i)
        keyed.key.push_back(row.value(static_cast<int>(i + 2)));
    return keyed;
}

} // namespace

std::vector<KeyedDocument> DocumentStoreEngine::readKeyed(const Query &query, const LivePlan &plan) {
    std::vector<KeyedDocument> rows;
    if (plan.keyed.empty)
        return rows;
    SqliteStatement &statement = cached(plan.keyed.sql);
    SqliteStatement::Use use(statement);
    for (std::size_t i = 0; i < plan.keyed.arguments.size(); ++i)
        statement.bindValue(static_cast<int>(i + 1), plan.keyed.arguments[i]);
    while (statement.step())
        rows.push_back(keyedRow(statement, query.collection, plan.descending.size()));
    return rows;
}

std::optional<KeyedDocument> DocumentStoreEngine::probe(const DocumentPath &path, const LivePlan &plan) {
    if (plan.keyed.empty)
        return std::nullopt;
    SqliteStatement &statement = cached(plan.probeSql);
    SqliteStatement::Use use(statement);
    const std::size_t last = plan.keyed.arguments.size() - 1; // the limit's place takes the id
    for (std::size_t i = 0; i < last; ++i)
        statement.bindValue(static_cast<int>(i + 1), plan.keyed.arguments[i]);
    statement.bind(static_cast<int>(last + 1), path.id());
    if (!statement.step())
        return std::nullopt;
    return keyedRow(statement, path.parent(), plan.descending.size());
}

WatchHandle::WatchHandle(std::weak_ptr<DocumentStoreEngine> engine, std::uint64_t id)
    : _engine(std::move(engine))
    , _id(id) {}

WatchHandle::WatchHandle(WatchHandle &&other) noexcept
    : _engine(std::move(other._engine))
    , _id(std::exchange(other._id, 0)) {}

WatchHandle &WatchHandle::operator=(WatchHandle &&other) noexcept {
    if (this != &other) {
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
    _engine.reset();
}

bool WatchHandle::active() const {
    const auto engine = _engine.lock();
    return engine && engine->watching(_id);
}

DocumentStore::DocumentStore(const std::filesystem::path &location)
    : _engine(std::make_shared<DocumentStoreEngine>(location)) {}

DocumentStore::~DocumentStore() = default;

const std::filesystem::path &DocumentStore::file() const {
    return _engine->file;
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
    return watchChanges(
        query,
        [onResults = std::move(onResults)](const std::vector<DocumentSnapshot> &results,
                                           const std::vector<DocumentChange> &) { onResults(results); },
        std::move(onError));
}

WatchHandle DocumentStore::watchChanges(const Query &query, ChangesListener onChanges,
                                        ErrorListener onError) {
    return {_engine, _engine->watch(query, std::move(onChanges), std::move(onError))};
}

WatchHandle DocumentStore::watch(const DocumentPath &path, DocumentListener onSnapshot,
                                 ErrorListener onError) {
    return {_engine, _engine->watch(path, std::move(onSnapshot), std::move(onError))};
}

void DocumentStore::pollChanges() {
    _engine->poll();
}

void DocumentStore::setWakeUp(std::function<void()> wakeUp) {
    _engine->setWakeUp(std::move(wakeUp));
}

} // namespace vemora::backend
