#include "backend/postgres/pg_document_engine.h"

#include "backend/document_json.h"
#include "backend/document_patch.h"
#include "backend/postgres/pg_retry.h"
#include "backend/postgres/pg_schema.h"

#include <charconv>
#include <deque>
#include <iterator>

namespace vemora::backend {
namespace {

// How often pollChanges() tries a lost connection again: often enough that watchers catch up soon after
// the server returns, seldom enough that a program polling every few milliseconds does not hammer it.
constexpr std::chrono::milliseconds reconnectPause{500};
// A listening connection this long without a word from the server is asked for one, so that a server
// that stopped answering behind a network that still takes the bytes (a proxy, a firewall) is found out:
// within the check's answer limit, before any member waits on it.
constexpr std::chrono::seconds quietBeforeCheck{3};
constexpr std::chrono::seconds checkAnswerLimit{5};
// How often a program clears the changes that every watcher has long read.
constexpr std::chrono::minutes prunePause{1};

// This program's writes notify after their commit (see the schema). The notification's own commit waits
// for no flush: a notification lost with the server is made good by the watchers' reconnection.
constexpr const char *announceSql = "BEGIN; SET LOCAL synchronous_commit = off; "
                                    "SELECT pg_notify('vemora_documents', ''); COMMIT";

// The changes from transactions at or after the reader's horizon, with the next horizon (the oldest
// transaction still running) and whether changes at or after the horizon have been pruned.
constexpr const char *changesSql =
    "SELECT pg_snapshot_xmin(pg_current_snapshot())::text, s.pruned >= $1::xid8, c.seq, c.tx::text, "
    "c.collection, c.id FROM vemora_schema s LEFT JOIN vemora_changes c ON c.tx >= $1::xid8 ORDER BY c.seq";

std::uint64_t transactionId(std::string_view text) {
    std::uint64_t id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

// Microseconds since 1970 on the server's clock, at the moment the statement runs.
constexpr const char *serverClock = "(extract(epoch FROM clock_timestamp()) * 1000000)::bigint";

Timestamp fromMicroseconds(std::int64_t micros) {
    std::int64_t seconds = micros / 1000000;
    std::int64_t rest = micros % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --seconds;
    }
    return {seconds, static_cast<std::int32_t>(rest * 1000)};
}

std::string encoded(const Map &data) {
    return DocumentJson::encode(data, DocumentJson::Doubles::Plain);
}

PgParams pathParams(const DocumentPath &path) {
    PgParams params;
    params.text(path.parent().str()).text(path.id());
    return params;
}

// Nothing for a row whose document cannot be read: the live result goes on without it.
std::optional<KeyedDocument> keyedRow(const PgResult &rows, int row, const CollectionPath &collection,
                                      const PgLivePlan &plan) {
    DocumentPath path = collection.document(std::string(rows.text(row, 0)));
    std::optional<Map> data = DocumentJson::decodeRow(path.str(), rows.text(row, 1));
    if (!data)
        return std::nullopt;
    return KeyedDocument{{std::move(path), true, std::move(*data)}, plan.key(rows, row)};
}

} // namespace

PgDocumentEngine::PgDocumentEngine(const ServerAddress &server)
    : _connection(server)
    , _planner(_connection) {
    pg_schema::open(_connection);
    announceAfterCommit();
}

const std::filesystem::path &PgDocumentEngine::file() const {
    static const std::filesystem::path none;
    return none;
}

void PgDocumentEngine::announceAfterCommit() {
    // This program's writes announce themselves once committed (announce()), not from inside the commit.
    _connection.execute("SET vemora.announce = 'after_commit'");
}

void PgDocumentEngine::listen() {
    _connection.listen(pg_schema::channel);
    _horizon =
        std::string(_connection.exec("SELECT pg_snapshot_xmin(pg_current_snapshot())::text").text(0, 0));
    _seen.clear();
    _listening = true;
    _gap = true; // what changed while it did not listen was announced to nobody
}

void PgDocumentEngine::announce() {
    markChanged();
    try {
        _connection.execute(announceSql);
    } catch (const StoreError &) {
        // The write is committed; watchers elsewhere read it at the next notification or reconnection.
    }
}

void PgDocumentEngine::readChanges(Changes &found) {
    const PgResult rows = _connection.exec(changesSql, PgParams().text(_horizon));
    const std::string horizon(rows.text(0, 0));
    const std::uint64_t next = transactionId(horizon);
    _gap = _gap || rows.text(0, 1) == "t";
    std::set<std::int64_t> seen;
    for (int row = 0; row < rows.rows() && !rows.isNull(row, 2); ++row) {
        const std::int64_t seq = rows.integer(row, 2);
        if (transactionId(rows.text(row, 3)) >= next)
            seen.insert(seq);
        if (_seen.contains(seq))
            continue;
        if (rows.isNull(row, 4))
            _gap = true;
        else
            found.add(std::string(rows.text(row, 4)), std::string(rows.text(row, 5)));
    }
    _horizon = horizon;
    _seen = std::move(seen);
    if (const auto now = std::chrono::steady_clock::now(); now >= _nextPrune) {
        _nextPrune = now + prunePause;
        _connection.execute(pg_schema::pruneChangesSql);
    }
}

PgConnection &PgDocumentEngine::connection() {
    if (!_connection.stillOpen()) {
        _connection.reconnect();
        announceAfterCommit();
        if (_listening) {
            listen();
            markChanged();
        }
    }
    return _connection;
}

bool PgDocumentEngine::recovers(const StoreError &error) const {
    return error.code() == StoreError::Code::Unavailable && !_connection.connected();
}

std::string PgDocumentEngine::stored(const Map &data) {
    Timestamp now;
    if (DocumentPatch::needsCommitTime(data))
        now = fromMicroseconds(connection().exec(std::string("SELECT ") + serverClock).integer(0, 0));
    return encoded(DocumentPatch::resolved(data, now));
}

DocumentSnapshot PgDocumentEngine::get(const DocumentPath &path) {
    const PgResult row = runAgainWhenLost(_connection, [&] {
        return connection().exec("SELECT data::text FROM documents WHERE collection = $1 AND id = $2",
                                 pathParams(path));
    });
    if (row.rows() == 0)
        return {path, false, {}};
    return {path, true, DocumentJson::decodeMap(row.text(0, 0))};
}

bool PgDocumentEngine::insert(const DocumentPath &path, const Map &data) {
    PgParams params = pathParams(path);
    params.text(stored(data));
    const bool inserted = connection()
                              .exec("INSERT INTO documents(collection, id, data) VALUES ($1, $2, $3::jsonb) "
                                    "ON CONFLICT DO NOTHING",
                                    params)
                              .affected() == 1;
    if (inserted)
        announce();
    return inserted;
}

void PgDocumentEngine::set(const DocumentPath &path, const Map &data) {
    PgParams params = pathParams(path);
    params.text(stored(data));
    connection().exec("INSERT INTO documents(collection, id, data) VALUES ($1, $2, $3::jsonb) "
                      "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data",
                      params);
    announce();
}

void PgDocumentEngine::update(const DocumentPath &path, const FieldChanges &fields) {
    DocumentPatch::checkUpdate(fields);
    PgConnection &db = connection();
    // The row stays locked from the reading to the commit: two programs incrementing one field take
    // turns, and neither loses the other's increment.
    PgTransaction transaction(db);
    const PgResult row = db.exec(std::string("SELECT data::text, ") + serverClock +
                                     " FROM documents WHERE collection = $1 AND id = $2 FOR UPDATE",
                                 pathParams(path));
    if (row.rows() == 0)
        throw StoreError(StoreError::Code::NotFound, "no document to update: " + path.str());
    Map data = DocumentJson::decodeMap(row.text(0, 0));
    DocumentPatch::applyUpdate(data, fields, fromMicroseconds(row.integer(0, 1)));
    PgParams params = pathParams(path);
    params.text(DocumentJson::encode(data, DocumentJson::Doubles::Plain, DocumentJson::Origin::Stored));
    db.exec("UPDATE documents SET data = $3::jsonb WHERE collection = $1 AND id = $2", params);
    transaction.commit();
    announce();
}

void PgDocumentEngine::remove(const DocumentPath &path) {
    connection().exec("DELETE FROM documents WHERE collection = $1 AND id = $2", pathParams(path));
    announce();
}

std::vector<DocumentSnapshot> PgDocumentEngine::query(const Query &query) {
    const PgResult rows = runAgainWhenLost(_connection, [&] {
        PgConnection &db = connection(); // before planning, which may make an index
        const PgPlannedQuery planned = _planner.plan(query, false);
        return db.exec(planned.sql, planned.params);
    });
    // Read into small blocks and moved into one vector at the end (see the SQLite engine's query()).
    std::deque<DocumentSnapshot> read;
    DocumentJson::Shape shape;
    for (int row = 0; row < rows.rows(); ++row) {
        DocumentPath path = query.collection.document(std::string(rows.text(row, 0)));
        if (std::optional<Map> data = DocumentJson::decodeRow(path.str(), rows.text(row, 1), &shape))
            read.push_back({std::move(path), true, std::move(*data)});
    }
    return {std::make_move_iterator(read.begin()), std::make_move_iterator(read.end())};
}

std::int64_t PgDocumentEngine::count(const Query &query) {
    return runAgainWhenLost(_connection, [&] {
        PgConnection &db = connection();
        const PgPlannedQuery planned = _planner.plan(query, true);
        const std::int64_t found = db.exec(planned.sql, planned.params).integer(0, 0);
        _planner.counted(query, found);
        return found;
    });
}

DocumentStoreEngine::LiveReader PgDocumentEngine::planLive(const Query &query) {
    connection();
    const auto plan = std::make_shared<const PgLivePlan>(_planner.planLive(query));
    return {plan->descending,
            [this, plan, collection = query.collection] { return readKeyed(collection, *plan); },
            [this, plan](const DocumentPath &path) { return probe(path, *plan); }};
}

std::vector<KeyedDocument> PgDocumentEngine::readKeyed(const CollectionPath &collection,
                                                       const PgLivePlan &plan) {
    PgParams params = plan.params;
    plan.limit ? params.integer(*plan.limit) : params.null();
    const PgResult rows = connection().exec(plan.keyedSql, params);
    std::vector<KeyedDocument> read;
    read.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        if (std::optional<KeyedDocument> keyed = keyedRow(rows, row, collection, plan))
            read.push_back(std::move(*keyed));
    }
    return read;
}

std::optional<KeyedDocument> PgDocumentEngine::probe(const DocumentPath &path, const PgLivePlan &plan) {
    PgParams params = plan.params;
    params.text(path.id());
    const PgResult rows = connection().exec(plan.probeSql, params);
    if (rows.rows() == 0)
        return std::nullopt;
    return keyedRow(rows, 0, path.parent(), plan);
}

std::optional<DocumentStoreEngine::Changes> PgDocumentEngine::changes() {
    Changes found;
    if (!_listening || !_connection.connected()) {
        const auto now = std::chrono::steady_clock::now();
        if (now < _nextAttempt)
            return std::nullopt;
        _nextAttempt = now + reconnectPause;
        try {
            connection();
            if (!_listening)
                listen();
        } catch (const StoreError &) {
            return std::nullopt; // still away: the watches keep their results until it is back
        }
    }
    try {
        if (!_connection.notifications().empty())
            readChanges(found);
        else if (_connection.quietFor() >= quietBeforeCheck)
            _connection.check(checkAnswerLimit);
    } catch (const StoreError &) {
        return std::nullopt; // lost: the next poll opens it again
    }
    found.gap = std::exchange(_gap, false);
    if (!found.gap && found.documents.empty())
        return std::nullopt;
    return found;
}

} // namespace vemora::backend
