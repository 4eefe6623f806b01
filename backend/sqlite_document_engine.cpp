#include "backend/sqlite_document_engine.h"

#include "backend/document_json.h"
#include "backend/document_patch.h"

#include <deque>
#include <iterator>
#include <system_error>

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

std::filesystem::path databaseFile(const std::filesystem::path &location, FolderOpening opening) {
    if (location.extension() == ".sqlite")
        return location;
    if (opening == FolderOpening::ExistingOnly)
        return location / DocumentStore::fileName;
    std::error_code error;
    std::filesystem::create_directories(location, error);
    if (error)
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot create the folder " + location.string() + ": " + error.message());
    return location / DocumentStore::fileName;
}

} // namespace

SqliteDocumentEngine::SqliteDocumentEngine(const std::filesystem::path &location, FolderOpening opening)
    : _file(databaseFile(location, opening))
    , _db(_file, opening)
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

bool SqliteDocumentEngine::openSchema() {
    // Reading the schema is what reveals a file that is not an SQLite database at all.
    const std::int64_t schemaCookie = _db.pragmaInteger("schema_version"); // 0: nothing created yet
    if (sqlite3_db_readonly(_db.handle(), "main") == 1)
        throw StoreError(StoreError::Code::Unavailable,
                         "the database file " + _file.string() + " is read-only");
    const std::int64_t id = _db.pragmaInteger("application_id");
    const std::int64_t version = _db.pragmaInteger("user_version");
    if (schemaCookie != 0 && id != applicationId)
        throw StoreError(
            StoreError::Code::DataLoss,
            "the file " + _file.string() +
                " is another program's database, not a document store; nothing in it was changed");
    if (id == applicationId && version != schemaVersion)
        throw StoreError(StoreError::Code::DataLoss, "the document store " + _file.string() +
                                                         " has an unknown format (version " +
                                                         std::to_string(version) + ")");
    {
        SqliteStatement wal(_db, "PRAGMA journal_mode = WAL");
        if (!wal.step() || wal.text(0) != "wal")
            throw StoreError(StoreError::Code::Unavailable,
                             "the database file " + _file.string() + " cannot be opened for writing");
    }
    // With WAL, synchronous=NORMAL makes each commit reach the log file before the write returns, so an
    // acknowledged write survives the process being killed at any moment and the file stays consistent
    // even through a power cut; only a power cut can take back the last commits before the next
    // checkpoint. FULL would close that gap too, at a disk flush per write: a fifth of the write rate here.
    _db.execute("PRAGMA synchronous = NORMAL");
    // A larger page cache, and no memory map: every page read through a map (with the neighbours the
    // kernel maps beside it) stays resident in each connection's map, so a program reading members here
    // and there across a large collection grew by hundreds of megabytes; the cache keeps its size.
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

template <typename Write> void SqliteDocumentEngine::writeTransaction(Write write) {
    _db.beginImmediate();
    try {
        // A file no longer at its path takes no more writes: they would go where nobody reads them.
        _db.requireUnmoved();
        write();
        if (++_writes % 1000 == 0)
            _db.execute("DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - " +
                        std::to_string(keptChanges));
        _db.execute("COMMIT");
    } catch (...) {
        sqlite3_exec(_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    _localChange = true;
    markChanged();
}

std::optional<Map> SqliteDocumentEngine::read(const DocumentPath &path) {
    SqliteStatement::Use use(_read);
    use->bind(1, path.parent().str()).bind(2, path.id());
    if (!use->step())
        return std::nullopt;
    return DocumentJson::decodeMap(use->text(0));
}

void SqliteDocumentEngine::store(SqliteStatement &statement, const DocumentPath &path,
                                 const std::string &json) {
    SqliteStatement::Use use(statement);
    use->bind(1, path.parent().str()).bind(2, path.id()).bind(3, json).step();
}

DocumentSnapshot SqliteDocumentEngine::get(const DocumentPath &path) {
    auto data = read(path);
    return {path, data.has_value(), data ? std::move(*data) : Map{}};
}

bool SqliteDocumentEngine::insert(const DocumentPath &path, const Map &data) {
    // Unsupported values are refused here, before anything is locked or written.
    const std::string json = DocumentJson::encode(DocumentPatch::resolved(data, Timestamp::now()));
    try {
        writeTransaction([&] { store(_insert, path, json); });
        return true;
    } catch (const StoreError &error) {
        if (error.code() != StoreError::Code::InvalidArgument || !get(path).exists)
            throw;
        return false;
    }
}

void SqliteDocumentEngine::set(const DocumentPath &path, const Map &data) {
    const std::string json = DocumentJson::encode(DocumentPatch::resolved(data, Timestamp::now()));
    writeTransaction([&] { store(_upsert, path, json); });
}

void SqliteDocumentEngine::update(const DocumentPath &path, const FieldChanges &fields) {
    DocumentPatch::checkUpdate(fields);
    writeTransaction([&] {
        auto data = read(path);
        if (!data)
            throw StoreError(StoreError::Code::NotFound, "no document to update: " + path.str());
        DocumentPatch::applyUpdate(*data, fields, Timestamp::now());
        store(_upsert, path,
              DocumentJson::encode(*data, DocumentJson::Doubles::Shortest, DocumentJson::Origin::Stored));
    });
}

void SqliteDocumentEngine::remove(const DocumentPath &path) {
    writeTransaction([&] {
        SqliteStatement::Use use(_delete);
        use->bind(1, path.parent().str()).bind(2, path.id()).step();
    });
}

SqliteStatement &SqliteDocumentEngine::cached(const std::string &sql) {
    auto it = _statements.find(sql);
    if (it == _statements.end()) {
        if (_statements.size() >= keptStatements)
            _statements.clear();
        it = _statements.emplace(sql, std::make_unique<SqliteStatement>(_db, sql)).first;
    }
    return *it->second;
}

std::vector<DocumentSnapshot> SqliteDocumentEngine::query(const Query &query) {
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
    while (use->step()) {
        DocumentPath path = query.collection.document(use->text(0));
        if (std::optional<Map> data = DocumentJson::decodeRow(path.str(), use->text(1), &shape))
            read.push_back({std::move(path), true, std::move(*data)});
    }
    return {std::make_move_iterator(read.begin()), std::make_move_iterator(read.end())};
}

std::int64_t SqliteDocumentEngine::count(const Query &query) {
    const PlannedQuery planned = _planner.plan(query, true);
    if (planned.empty)
        return 0;
    SqliteStatement::Use use(cached(planned.sql));
    for (std::size_t i = 0; i < planned.arguments.size(); ++i)
        use->bindValue(static_cast<int>(i + 1), planned.arguments[i]);
    use->step();
    return use->integer(0);
}

namespace {

// Nothing for a row whose document cannot be read: the live result goes on without it.
std::optional<KeyedDocument> keyedRow(const SqliteStatement &row, const CollectionPath &collection,
                                      std::size_t keyColumns) {
    DocumentPath path = collection.document(row.text(0));
    std::optional<Map> data = DocumentJson::decodeRow(path.str(), row.text(1));
    if (!data)
        return std::nullopt;
    KeyedDocument keyed{{std::move(path), true, std::move(*data)}, {}};
    keyed.key.reserve(keyColumns);
    for (std::size_t i = 0; i < keyColumns; ++i)
        keyed.key.push_back(row.value(static_cast<int>(i + 2)));
    return keyed;
}

} // namespace

std::vector<KeyedDocument> SqliteDocumentEngine::readKeyed(const CollectionPath &collection,
                                                           const LivePlan &plan) {
    std::vector<KeyedDocument> rows;
    if (plan.keyed.empty)
        return rows;
    SqliteStatement &statement = cached(plan.keyed.sql);
    SqliteStatement::Use use(statement);
    for (std::size_t i = 0; i < plan.keyed.arguments.size(); ++i)
        statement.bindValue(static_cast<int>(i + 1), plan.keyed.arguments[i]);
    while (statement.step()) {
        if (std::optional<KeyedDocument> row = keyedRow(statement, collection, plan.descending.size()))
            rows.push_back(std::move(*row));
    }
    return rows;
}

std::optional<KeyedDocument> SqliteDocumentEngine::probe(const DocumentPath &path, const LivePlan &plan) {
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

DocumentStoreEngine::LiveReader SqliteDocumentEngine::planLive(const Query &query) {
    const auto plan = std::make_shared<LivePlan>(_planner.planLive(query));
    return {plan->descending,
            [this, plan, query] {
                if (plan->keyed.provisional)
                    *plan = _planner.planLive(query); // the same keys, read through the index once made
                return readKeyed(query.collection, *plan);
            },
            [this, plan](const DocumentPath &path) { return probe(path, *plan); }};
}

std::optional<DocumentStoreEngine::Changes> SqliteDocumentEngine::changes() {
    // A file gone from its folder changes no more: the program that polls learns of it here, even when
    // it writes nothing.
    _db.requireUnmoved();
    bool changed = std::exchange(_localChange, false);
    {
        SqliteStatement::Use use(_dataVersion);
        use->step();
        const std::int64_t version = use->integer(0);
        changed = changed || version != _dataVersionSeen;
        _dataVersionSeen = version;
    }
    if (!changed)
        return std::nullopt;
    Changes found;
    bool first = true;
    SqliteStatement::Use use(_changes);
    use->bind(1, _lastChange);
    while (use->step()) {
        const std::int64_t seq = use->integer(0);
        found.gap = found.gap || (first && seq != _lastChange + 1);
        first = false;
        _lastChange = seq;
        found.add(std::string(use->text(1)), std::string(use->text(2)));
    }
    return found;
}

} // namespace vemora::backend
