#include "backend/postgres/pg_query_planner.h"

#include "backend/cursor_condition.h"
#include "backend/document_json.h"
#include "backend/postgres/pg_schema.h"
#include "backend/query_check.h"

#include <charconv>
#include <cstdio>
#include <iostream>

namespace vemora::backend {
namespace {

constexpr const char *insufficientPrivilege = "42501";
constexpr const char *lockNotAvailable = "55P03";

using Keys = PgQueryPlanner::Keys;

Keys keysOf(const std::string &value) {
    return {"vemora_rank(" + value + ")", "vemora_number(" + value + ")",
            "(vemora_text(" + value + ") COLLATE \"C\")"};
}

// The stored field: keys starting with "$" carry one more. checkQuery() has refused quotes, so the
// segments go into the SQL text as they are (an index definition cannot take parameters).
std::string fieldValue(const FieldPath &field) {
    std::string value = "(data";
    for (const auto &segment : field.segments())
        value += " -> '" + std::string(segment.front() == '$' ? "$" : "") + segment + "'";
    return value + ")";
}

// Sent as {"v": value} in the stored form, taken apart on the server.
std::string parameterValue(PgParams &params, const Value &value) {
    params.text(DocumentJson::encode(Map{{"v", value}}, DocumentJson::Doubles::Plain));
    return "($" + std::to_string(params.size()) + "::jsonb -> 'v')";
}

// FNV-1a of an index definition: a name of its own for each index, the same in every program.
std::string hashOf(const std::string &definition) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const unsigned char c : definition)
        hash = (hash ^ c) * 0x100000001b3;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string equalTo(const Keys &field, const Keys &wanted) {
    return field.rank + " = " + wanted.rank + " AND " + field.number + " = " + wanted.number + " AND " +
           field.text + " = " + wanted.text;
}

// What tells one count's shape and values from another's, collection aside (an index of its own values
// serves every collection).
std::string valuesKey(const Query &query) {
    std::string key;
    for (const auto &filter : query.equalities)
        key += fieldValue(filter.field) + " = " +
               DocumentJson::encode(Map{{"v", filter.value}}, DocumentJson::Doubles::Plain) + "\n";
    for (const auto &order : query.orderBy)
        key += fieldValue(order.field) + "\n";
    return key;
}

SqlValue numberKey(std::string_view digits) {
    if (digits.find('.') == std::string_view::npos) {
        std::int64_t integer = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
        if (error == std::errc() && end == digits.data() + digits.size())
            return integer;
    }
    double real = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), real);
    return real;
}

} // namespace

PgQueryPlanner::PgQueryPlanner(PgConnection &connection)
    : _connection(connection) {}

Keys PgQueryPlanner::fieldColumns(const FieldPath &field) {
    return keysOf(fieldValue(field));
}

bool PgQueryPlanner::makeIndex(const std::string &name, const std::string &definition, Need need) {
    if (_indexes.contains(name))
        return true;
    if (need == Need::Optional && _missing.contains(name))
        return false;
    // Made without locking out the other programs' reads and writes, outside any transaction. A program
    // that finds another making one reads without it meanwhile, and looks again at its next query; the
    // setup waits for it.
    const PgResult locked = _connection.exec(need == Need::Optional ? "SELECT pg_try_advisory_lock($1)"
                                                                    : "SELECT true FROM pg_advisory_lock($1)",
                                             PgParams().integer(pg_schema::indexLock));
    if (locked.text(0, 0) != "t")
        return false;
    try {
        // Making one waits for the transactions already running to end: one left open elsewhere (a psql
        // session) leaves the query reading without it rather than waiting.
        _connection.execute("SET lock_timeout = '2s'");
        // A build over a large table may take longer than any statement of a call is let run.
        _connection.execute("SET statement_timeout = 0");
        const PgUnlimitedAnswers unlimited(_connection);
        // An index whose making was cut off (a lost connection, a transaction that did not end) is left
        // invalid: made again.
        const PgResult found = _connection.exec(
            "SELECT indisvalid FROM pg_index WHERE indexrelid = to_regclass($1)", PgParams().text(name));
        const bool invalid = found.rows() == 1 && found.text(0, 0) == "f";
        if (invalid)
            _connection.execute("DROP INDEX CONCURRENTLY " + name);
        if (found.rows() == 0 || invalid)
            _connection.execute("CREATE INDEX CONCURRENTLY " + name + " " + definition);
        _indexes.insert(name);
    } catch (const PgError &error) {
        unlock();
        if (need == Need::Required ||
            (error.sqlState() != insufficientPrivilege && error.sqlState() != lockNotAvailable))
            throw;
        // A member role (the setup made the indexes of the program's queries), or a transaction elsewhere
        // that did not end: this shape reads without its index until the program starts again.
        std::cerr << "vemora: the cloud server has no index " << name << " " << definition
                  << "; queries of that shape read without it\n";
        _missing.insert(name);
        return false;
    }
    unlock();
    return true;
}

void PgQueryPlanner::unlock() {
    try {
        _connection.execute("RESET lock_timeout; RESET statement_timeout");
        _connection.exec("SELECT pg_advisory_unlock($1)", PgParams().integer(pg_schema::indexLock));
    } catch (const StoreError &) {
        // The connection is gone, and the session's lock with it.
    }
}

Keys PgQueryPlanner::literalKeys(const Value &value) {
    PgParams params;
    const Keys keys = keysOf(parameterValue(params, value));
    const PgResult quoted = _connection.exec("SELECT quote_literal(" + keys.rank + "), quote_literal(" +
                                                 keys.number + "), quote_literal(" + keys.text + ")",
                                             params);
    return {std::string(quoted.text(0, 0)), std::string(quoted.text(0, 1)), std::string(quoted.text(0, 2))};
}

PgQueryPlanner::Planned PgQueryPlanner::planned(const Query &query, bool counting) {
    checkQuery(query);
    // A count whose values have an index of their own names them as literals, as that index's condition
    // does: only so can the server see that the index holds every document counted.
    const std::vector<Keys> *literals = nullptr;
    if (counting && !query.startAfter && !query.equalities.empty())
        if (const auto own = _ownIndexes.find(valuesKey(query)); own != _ownIndexes.end())
            literals = &own->second;
    Planned out;
    out.params.text(query.collection.str());
    std::string where = "collection = $1";
    std::string held;
    std::string indexColumns = "collection";
    const auto column = [&](const std::string &name, bool descending) {
        indexColumns += ", " + name + (descending ? " DESC" : "");
    };
    const auto hold = [&](const Keys &keys) {
        held += (held.empty() ? "" : " AND ") + keys.rank + " IS NOT NULL";
    };

    for (std::size_t i = 0; i < query.equalities.size(); ++i) {
        const auto &filter = query.equalities[i];
        const Keys field = fieldColumns(filter.field);
        const Keys wanted = literals ? (*literals)[i] : keysOf(parameterValue(out.params, filter.value));
        where += " AND " + equalTo(field, wanted);
        for (const auto *key : {&field.rank, &field.number, &field.text})
            column(*key, false);
        hold(field);
    }
    // A count without a cursor reads a narrower index of its own: the equality columns alone, over the
    // documents that also hold the order fields.
    const std::string equalityColumns = indexColumns;
    // The index is made for the shape with the first order ascending; a query whose first order is
    // descending reads it backwards.
    const bool reversed = !query.orderBy.empty() && query.orderBy.front().direction == Direction::Descending;
    std::vector<std::pair<std::string, bool>> orderColumns; // name, descending (as asked)
    for (const auto &order : query.orderBy) {
        const Keys field = fieldColumns(order.field);
        const bool descending = order.direction == Direction::Descending;
        for (const auto *key : {&field.rank, &field.number, &field.text}) {
            column(*key, descending != reversed);
            orderColumns.emplace_back(*key, descending);
        }
        hold(field);
    }
    const bool idDescending =
        !query.orderBy.empty() && query.orderBy.back().direction == Direction::Descending;
    orderColumns.emplace_back("id", idDescending);
    // Without fields the primary key (collection, id) serves.
    if (!held.empty()) {
        column("id", idDescending != reversed);
        out.definition = "ON documents (" + (counting && !query.startAfter ? equalityColumns : indexColumns) +
                         ") WHERE " + held;
        out.index = "vemora_ix_" + hashOf(out.definition);
        out.held = held;
        where += " AND " + held;
    }

    if (query.startAfter) {
        std::vector<std::string> values;
        for (const auto &order : query.orderBy) {
            const Keys wanted =
                keysOf(parameterValue(out.params, *fieldIn(query.startAfter->data, order.field)));
            values.insert(values.end(), {wanted.rank, wanted.number, wanted.text});
        }
        out.params.text(query.startAfter->id());
        values.push_back("$" + std::to_string(out.params.size()));
        where += " AND " + cursorCondition(orderColumns, values);
    }

    out.from = "documents WHERE " + where;
    for (const auto &[name, descending] : orderColumns) {
        out.order += (out.order.empty() ? "" : ", ") + name + (descending ? " DESC" : "");
        out.keys += ", " + name;
        out.descending.push_back(descending);
    }
    return out;
}

PgQueryPlanner::Planned PgQueryPlanner::indexed(const Query &query, bool counting) {
    Planned p = planned(query, counting);
    if (!p.index.empty())
        makeIndex(p.index, p.definition);
    return p;
}

std::string PgQueryPlanner::makeIndexFor(const QueryShape &shape) {
    // Any collection and values give the shape's index.
    Query query{.collection = CollectionPath::parse("shape"), .orderBy = shape.orderBy};
    for (const FieldPath &field : shape.equalities)
        query.equalities.push_back({field, nullptr});
    const Planned p = planned(query, shape.counting);
    if (!p.index.empty())
        makeIndex(p.index, p.definition, Need::Required);
    return p.index;
}

PgPlannedQuery PgQueryPlanner::plan(const Query &query, bool counting) {
    Planned p = indexed(query, counting);
    const std::string limit = " LIMIT $" + std::to_string(p.params.size() + 1) + "::bigint";
    query.limit ? p.params.integer(*query.limit) : p.params.null();
    // The LIMIT, even a NULL one, also keeps the server from sharing a count among parallel workers, which
    // took longer to start than a whole count over an index of its values' own takes.
    if (counting)
        return {"SELECT count(*) FROM (SELECT 1 FROM " + p.from + limit + ") counted", std::move(p.params)};
    return {"SELECT id, data::text FROM " + p.from + " ORDER BY " + p.order + limit, std::move(p.params)};
}

void PgQueryPlanner::counted(const Query &query, std::int64_t found) {
    if (found < ownIndexFrom || query.startAfter || query.equalities.empty())
        return;
    const std::string key = valuesKey(query);
    if (_ownIndexes.contains(key))
        return;
    const Planned shape = planned(query, true);
    if (_fullShapes.contains(shape.index))
        return;
    std::vector<Keys> literals;
    std::string condition = shape.held;
    for (const auto &filter : query.equalities) {
        literals.push_back(literalKeys(filter.value));
        condition += " AND " + equalTo(fieldColumns(filter.field), literals.back());
    }
    const std::string definition = "ON documents (collection) WHERE " + condition;
    // Named after the shape's count index, so that the shape's own indexes can be counted.
    const std::string name = shape.index + "_" + hashOf(definition);
    const PgResult made =
        _connection.exec("SELECT to_regclass($1) IS NOT NULL, count(*) FROM pg_index JOIN pg_class ON "
                         "pg_class.oid = indexrelid "
                         "WHERE indrelid = 'documents'::regclass AND starts_with(relname, $2)",
                         PgParams().text(name).text(shape.index + "_"));
    if (made.text(0, 0) != "t" && made.integer(0, 1) >= ownIndexesPerShape) {
        _fullShapes.insert(shape.index);
        return;
    }
    if (makeIndex(name, definition))
        _ownIndexes.emplace(key, std::move(literals));
}

PgLivePlan PgQueryPlanner::planLive(const Query &query) {
    Planned p = indexed(query, false);
    const std::string next = "$" + std::to_string(p.params.size() + 1);
    PgLivePlan live;
    live.keyedSql = "SELECT id, data::text" + p.keys + " FROM " + p.from + " ORDER BY " + p.order +
                    " LIMIT " + next + "::bigint";
    live.probeSql = "SELECT id, data::text" + p.keys + " FROM " + p.from + " AND id = " + next;
    live.params = std::move(p.params);
    live.limit = query.limit;
    live.descending = std::move(p.descending);
    return live;
}

SortKey PgLivePlan::key(const PgResult &rows, int row) const {
    SortKey key;
    key.reserve(descending.size());
    // Per order field: rank, number, text; then the id.
    for (std::size_t i = 0; i < descending.size(); ++i) {
        const int column = static_cast<int>(i) + 2;
        const std::string_view text = rows.text(row, column);
        if (i + 1 == descending.size() || i % 3 == 2)
            key.emplace_back(std::string(text));
        else
            key.push_back(numberKey(text));
    }
    return key;
}

} // namespace vemora::backend
