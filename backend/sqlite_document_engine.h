#pragma once

#include "backend/document_store_engine.h"
#include "backend/query_planner.h"
#include "backend/sqlite_database.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace vemora::backend {

// The documents in one SQLite file in WAL mode, shared by every process that opens it. A trigger logs every
// changed document in a table, read from the last sequence number seen.
class SqliteDocumentEngine : public DocumentStoreEngine {
public:
    SqliteDocumentEngine(const std::filesystem::path &location, FolderOpening opening);

    const std::filesystem::path &file() const override { return _file; }
    DocumentSnapshot get(const DocumentPath &path) override;
    std::vector<DocumentSnapshot> query(const Query &query) override;
    std::int64_t count(const Query &query) override;
    void set(const DocumentPath &path, const Map &data) override;
    void update(const DocumentPath &path, const FieldChanges &fields) override;
    void remove(const DocumentPath &path) override;

protected:
    bool insert(const DocumentPath &path, const Map &data) override;
    LiveReader planLive(const Query &query) override;
    std::optional<Changes> changes() override;

private:
    bool openSchema();
    template <typename Write> void writeTransaction(Write write);
    void store(SqliteStatement &statement, const DocumentPath &path, const std::string &json);
    std::optional<Map> read(const DocumentPath &path);
    SqliteStatement &cached(const std::string &sql);
    std::vector<KeyedDocument> readKeyed(const CollectionPath &collection, const LivePlan &plan);
    std::optional<KeyedDocument> probe(const DocumentPath &path, const LivePlan &plan);

    const std::filesystem::path _file;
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

    std::int64_t _lastChange = 0;
    std::int64_t _dataVersionSeen = 0;
    std::int64_t _writes = 0;
    bool _localChange = false;
};

} // namespace vemora::backend
