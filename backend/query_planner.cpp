#include "backend/query_planner.h"

#include "backend/cursor_condition.h"
#include "backend/document_json.h"
#include "backend/query_check.h"
#include "backend/store_error.h"

#include <algorithm>
#include <set>

namespace vemora::backend {
namespace {

// The SQLite JSON path of a field, e.g. $."user_geo_point"."geohash". It is written into SQL text (column
// definitions cannot take parameters); checkQuery() has refused the segments that would need escaping.
std::string jsonPath(const FieldPath &field) {
    std::string path = "$";
    for (const auto &segment : field.segments()) {
        path += ".\"";
        if (segment.front() == '$')
            path += '$'; // stored keys starting with "$" carry one more
        path += segment + '"';
    }
    return path;
}

// Type ranks: null 0, booleans 1, numbers 2, timestamps 3, texts 4, geo points 5, lists 6, maps 7.
std::string rankSql(const std::string &source, const std::string &path) {
    const std::string at = "json_type(" + source + ", '" + path;
    return "(CASE " + at +
           "') WHEN 'null' THEN 0 WHEN 'false' THEN 1 WHEN 'true' THEN 1 WHEN 'integer' THEN 2 "
           "WHEN 'real' THEN 2 WHEN 'text' THEN 4 WHEN 'array' THEN 6 WHEN 'object' THEN (CASE WHEN " +
           at + ".\"$timestamp\"') IS NOT NULL THEN 3 WHEN " + at +
           ".\"$geopoint\"') IS NOT NULL THEN 5 ELSE 7 END) END)";
}

// Within a rank: numbers and texts as themselves, false 0 and true 1, null 0, timestamps in
// nanoseconds, geo points by latitude, lists and maps as their JSON text.
std::string valueSql(const std::string &source, const std::string &path) {
    const std::string extract = "json_extract(" + source + ", '" + path;
    return "(CASE json_type(" + source + ", '" + path +
           "') WHEN 'null' THEN 0 WHEN 'false' THEN 0 WHEN 'true' THEN 1 "
           "WHEN 'object' THEN coalesce(" +
           extract + ".\"$timestamp\".seconds') * 1000000000 + " + extract + ".\"$timestamp\".nanos'), " +
           extract + ".\"$geopoint\".latitude'), " + extract + "')) ELSE " + extract + "') END)";
}

// Text that JSON stores and SQLite reads back unchanged, with nothing to check or decode.
bool printableAscii(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string column(int field, char part) {
    std::string name = "f";
    name.append(std::to_string(field)).append(1, '_').append(1, part);
    return name;
}

} // namespace

QueryPlanner::QueryPlanner(SqliteDatabase &db)
    : _db(db)
    , _key(db, "SELECT " + rankSql("?1", "$.\"v\"") + ", " + valueSql("?1", "$.\"v\"")) {}

std::pair<SqlValue, SqlValue> QueryPlanner::key(const Value &value) {
    // What SQLite gives for these is known exactly (see rankSql and valueSql), so they skip the round trip
    // through it that a page would otherwise pay for each filter and cursor field.
    if (value.is<std::nullptr_t>())
        return {std::int64_t{0}, std::int64_t{0}};
    if (const bool *b = value.getIf<bool>())
        return {std::int64_t{1}, std::int64_t{*b ? 1 : 0}};
    if (const std::int64_t *i = value.getIf<std::int64_t>())
        return {std::int64_t{2}, *i};
    if (const std::string *s = value.getIf<std::string>(); s && printableAscii(*s))
        return {std::int64_t{4}, *s};
    SqliteStatement::Use use(_key);
    use->bind(1, DocumentJson::encode(Map{{"v", value}}));
    use->step();
    return {use->value(0), use->value(1)};
}

std::optional<std::int64_t> QueryPlanner::recordedNumber(const std::string &table,
                                                         const std::string &keyColumn, const std::string &key,
                                                         const std::function<void(std::int64_t)> &make) {
    const auto recorded = [&]() -> std::optional<std::int64_t> {
        SqliteStatement find(_db, "SELECT num FROM " + table + " WHERE " + keyColumn + " = ?");
        find.bind(1, key);
        if (!find.step())
            return std::nullopt;
        return find.integer(0);
    };
    if (const auto found = recorded())
        return found;
    // Another process may be making the same: decide under the write lock. A program's own writes hold it
    // for milliseconds; one held longer (an index being built over every document, a transaction left
    // open at the sqlite3 prompt) is not waited for.
    if (_writeLockHeld || !_db.beginImmediateWithin(std::chrono::milliseconds(100))) {
        _writeLockHeld = true;
        return std::nullopt;
    }
    // Until the transaction ends, so that writers waiting for the lock wait for the build too.
    const SqliteDatabase::Building building(_db);
    try {
        std::optional<std::int64_t> number = recorded();
        if (!number) {
            {
                SqliteStatement next(_db, "SELECT coalesce(max(num), 0) + 1 FROM " + table);
                next.step();
                number = next.integer(0);
            }
            SqliteStatement insert(_db, "INSERT INTO " + table + "(" + keyColumn + ", num) VALUES (?, ?)");
            insert.bind(1, key).bind(2, *number).step();
            make(*number);
        }
        _db.execute("COMMIT");
        return number;
    } catch (...) {
        _db.execute("ROLLBACK");
        throw;
    }
}

QueryPlanner::FieldSql QueryPlanner::fieldSql(const FieldPath &field) {
    const std::string path = jsonPath(field);
    auto known = _fields.find(path);
    if (known == _fields.end()) {
        const auto number = recordedNumber("indexed_fields", "path", path, [&](std::int64_t made) {
            const int n = static_cast<int>(made);
            _db.execute("ALTER TABLE documents ADD COLUMN " + column(n, 'r') + " GENERATED ALWAYS AS " +
                        rankSql("data", path) + " VIRTUAL");
            _db.execute("ALTER TABLE documents ADD COLUMN " + column(n, 'v') + " GENERATED ALWAYS AS " +
                        valueSql("data", path) + " VIRTUAL");
        });
        if (!number)
            return {std::nullopt, rankSql("data", path), valueSql("data", path)};
        known = _fields.emplace(path, static_cast<int>(*number)).first;
    }
    return {known->second, column(known->second, 'r'), column(known->second, 'v')};
}

std::optional<std::string> QueryPlanner::indexFor(const std::string &shape,
                                                  const std::vector<KeyColumn> &columns,
                                                  const std::string &condition) {
    if (const auto it = _indexes.find(shape); it != _indexes.end())
        return it->second;
    const auto number = recordedNumber("query_indexes", "shape", shape, [&](std::int64_t made) {
        std::string sql = "CREATE INDEX ix_" + std::to_string(made) + " ON documents(collection";
        for (const auto &c : columns)
            sql += ", " + c.name + (c.descending ? " DESC" : "");
        _db.execute(sql + ") WHERE " + condition);
    });
    if (!number)
        return std::nullopt;
    return _indexes.emplace(shape, "ix_" + std::to_string(*number)).first->second;
}

PlannedQuery QueryPlanner::planCount(const Query &query, const Equalities &equalities, PlannedQuery planned) {
    std::vector<KeyColumn> columns;
    std::string shape = "#";
    std::string condition;
    bool columnsMade = true;
    for (const auto &[field, wanted] : equalities) {
        const std::string rank = std::to_string(std::get<std::int64_t>(wanted.first));
        columns.push_back({field.value, false});
        columnsMade = columnsMade && field.number;
        shape.append(1, '=').append(std::to_string(field.number.value_or(0))).append(1, ':').append(rank);
        condition.append(condition.empty() ? "" : " AND ").append(field.rank).append(" = ").append(rank);
    }
    std::set<FieldSql> held;
    for (const auto &order : query.orderBy)
        if (FieldSql field = fieldSql(order.field); !equalities.contains(field))
            held.insert(std::move(field));
    for (const FieldSql &field : held) {
        columnsMade = columnsMade && field.number;
        shape.append(1, '&').append(std::to_string(field.number.value_or(0)));
        condition.append(condition.empty() ? "" : " AND ").append(field.rank).append(" IS NOT NULL");
    }
    std::string from = "documents";
    const auto index = columnsMade ? indexFor(shape, columns, condition) : std::nullopt;
    if (index)
        from += " INDEXED BY " + *index;
    planned.provisional = !index;
    // The query repeats the index's condition word for word, so that SQLite sees the index apply, and
    // names no other column: one outside the index would be computed from each document's JSON.
    std::string where = "collection = ? AND " + condition;
    for (const auto &[field, wanted] : equalities) {
        where += " AND " + field.value + " = ?";
        planned.arguments.push_back(wanted.second);
    }
    if (query.limit) {
        planned.sql = "SELECT count(*) FROM (SELECT 1 FROM " + from + " WHERE " + where + " LIMIT ?)";
        planned.arguments.push_back(*query.limit);
    } else {
        planned.sql = "SELECT count(*) FROM " + from + " WHERE " + where;
    }
    return planned;
}

PlannedQuery QueryPlanner::plan(const Query &query, bool counting) {
    return planFor(query, counting, nullptr);
}

LivePlan QueryPlanner::planLive(const Query &query) {
    LivePlan live;
    live.keyed = planFor(query, false, &live);
    return live;
}

PlannedQuery QueryPlanner::planFor(const Query &query, bool counting, LivePlan *live) {
    checkQuery(query);
    _writeLockHeld = false;
    PlannedQuery planned;
    planned.arguments.push_back(query.collection.str());

    // Equalities, one per field (two different values for one field match nothing).
    Equalities equalities;
    for (const auto &filter : query.equalities) {
        const auto wanted = key(filter.value);
        const auto [it, added] = equalities.emplace(fieldSql(filter.field), wanted);
        if (!added && it->second != wanted)
            planned.empty = true;
    }
    if (counting && !query.startAfter && !(equalities.empty() && query.orderBy.empty()))
        return planCount(query, equalities, std::move(planned));

    // Key columns in index order. The index is built for the shape with the first order ascending; a query
    // whose first order is descending reads it backwards.
    const bool reversed = !query.orderBy.empty() && query.orderBy.front().direction == Direction::Descending;
    std::vector<KeyColumn> indexColumns;
    std::vector<std::string> heldRanks; // of every filter and order field
    std::string shape;
    bool columnsMade = true;
    for (const auto &[field, wanted] : equalities) {
        indexColumns.push_back({field.rank, false});
        indexColumns.push_back({field.value, false});
        heldRanks.push_back(field.rank);
        columnsMade = columnsMade && field.number;
        shape.append(1, '=').append(std::to_string(field.number.value_or(0)));
    }
    std::vector<std::pair<std::string, bool>> orderColumns; // name, descending (as asked)
    std::vector<const FieldPath *> orderFields;
    for (const auto &order : query.orderBy) {
        const FieldSql field = fieldSql(order.field);
        const bool descending = order.direction == Direction::Descending;
        for (const std::string *part : {&field.rank, &field.value}) {
            indexColumns.push_back({*part, descending != reversed});
            orderColumns.emplace_back(*part, descending);
        }
        heldRanks.push_back(field.rank);
        columnsMade = columnsMade && field.number;
        orderFields.push_back(&order.field);
        shape.append(1, descending != reversed ? '-' : '+').append(std::to_string(field.number.value_or(0)));
    }
    const bool idDescending =
        !query.orderBy.empty() && query.orderBy.back().direction == Direction::Descending;
    indexColumns.push_back({"id", idDescending != reversed});
    orderColumns.emplace_back("id", idDescending);

    // One index per shape serves every collection (the collection leads its key), so sub-collections such
    // as one per chat do not multiply the indexes that each write keeps current.
    std::string from = "documents";
    if (!heldRanks.empty()) {
        std::string held;
        for (const std::string &rank : heldRanks)
            held.append(held.empty() ? "" : " AND ").append(rank).append(" IS NOT NULL");
        const auto index = columnsMade ? indexFor(shape, indexColumns, held) : std::nullopt;
        if (index)
            from += " INDEXED BY " + *index;
        planned.provisional = !index;
    }

    std::string where = "collection = ?";
    for (const auto &[field, wanted] : equalities) {
        where += " AND " + field.rank + " = ? AND " + field.value + " = ?";
        planned.arguments.push_back(wanted.first);
        planned.arguments.push_back(wanted.second);
    }
    for (const std::string &rank : heldRanks)
        where += " AND " + rank + " IS NOT NULL";

    if (query.startAfter) {
        const DocumentSnapshot &cursor = *query.startAfter;
        // Numbered parameters, as the nested form names each value twice.
        std::vector<std::string> values;
        const auto argument = [&](SqlValue value) {
            planned.arguments.push_back(std::move(value));
            values.push_back("?" + std::to_string(planned.arguments.size()));
        };
        for (const FieldPath *field : orderFields) {
            auto [rank, within] = key(*fieldIn(cursor.data, *field));
            argument(std::move(rank));
            argument(std::move(within));
        }
        argument(cursor.id());
        where += " AND " + cursorCondition(orderColumns, values);
    }

    std::string order;
    for (const auto &[name, descending] : orderColumns)
        order += (order.empty() ? "" : ", ") + name + (descending ? " DESC" : "");
    planned.arguments.push_back(query.limit.value_or(-1));
    if (counting)
        planned.sql = "SELECT count(*) FROM (SELECT 1 FROM " + from + " WHERE " + where + " LIMIT ?)";
    else if (!live)
        planned.sql = "SELECT id, data FROM " + from + " WHERE " + where + " ORDER BY " + order + " LIMIT ?";
    if (live) {
        std::string keys;
        for (const auto &[name, descending] : orderColumns) {
            keys.append(", ").append(name);
            live->descending.push_back(descending);
        }
        planned.sql = "SELECT id, data" + keys + " FROM " + from + " WHERE " + where + " ORDER BY " + order +
                      " LIMIT ?";
        // Without the shape's index named, SQLite reads the one document through the unique key.
        live->probeSql = "SELECT id, data" + keys + " FROM documents WHERE " + where + " AND id = ?";
    }
    return planned;
}

} // namespace vemora::backend
