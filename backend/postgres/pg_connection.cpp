#include "backend/postgres/pg_connection.h"

#include <array>
#include <cerrno>
#include <memory>
#include <poll.h>
#include <utility>

namespace vemora::backend {
namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

// Past this many kept statements (queries of many shapes), they are dropped and prepared again.
constexpr std::size_t keptStatements = 256;
// For the server's own limit, asked as the connection opens.
constexpr std::chrono::seconds settingsAnswerLimit{10};

// Waits until the socket can be read (or also written) or `deadline` passes; false once it passed.
bool awaitSocket(int socket, short events, const Deadline &deadline, short *happened = nullptr) {
    while (true) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            wait = static_cast<int>(left.count());
        }
        pollfd watched{socket, events, 0};
        const int ready = ::poll(&watched, 1, wait);
        if (ready > 0) {
            if (happened)
                *happened = watched.revents;
            return true;
        }
        if (ready < 0 && errno != EINTR)
            return true; // the next libpq call reports what is wrong with the socket
    }
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

StoreError::Code codeFor(const std::string &sqlState) {
    if (sqlState.starts_with("22") || sqlState.starts_with("23"))
        return StoreError::Code::InvalidArgument;
    return StoreError::Code::Unavailable;
}

} // namespace

PgConnection::PgConnection(ServerAddress address)
    : _address(std::move(address)) {
    open();
}

PgConnection::~PgConnection() {
    PQfinish(_connection);
}

void PgConnection::open() {
    PQfinish(std::exchange(_connection, nullptr));
    _prepared.clear();
    // The address's settings override the defaults before it. Server options are merged instead, ours
    // first so that the address's own win (options=-clock_timeout%3D20s). Every wait has an end that a
    // busy server never reaches, so that a stuck or dead server fails a call instead of holding it:
    // - a commit returns once the server has flushed it to disk (synchronous_commit);
    // - a statement runs at most 30 s (the slowest read of a large collection takes a few seconds);
    // - a row or table lock is waited for at most 10 s (a write holds one for milliseconds);
    // - connecting waits at most 10 s;
    // - a connection whose server stopped answering without closing it (a machine gone, packets
    //   dropped) is given up after about 10 s: keepalives probe an idle one after 5 s, every 2 s, three
    //   times, and data the server does not acknowledge for 10 s ends it (tcp_user_timeout).
    const std::string options =
        "-c synchronous_commit=on -c statement_timeout=30s -c lock_timeout=10s " + _address.options();
    constexpr std::size_t parameters = 10;
    const std::array<const char *, parameters + 1> keywords{"connect_timeout",
                                                            "keepalives",
                                                            "keepalives_idle",
                                                            "keepalives_interval",
                                                            "keepalives_count",
                                                            "tcp_user_timeout",
                                                            "application_name",
                                                            "client_encoding",
                                                            "dbname",
                                                            "options",
                                                            nullptr};
    const std::array<const char *, parameters + 1> values{
        "10",   "1", "5", "2", "3", "10000", "vemora", "UTF8", _address.uri().c_str(), options.c_str(),
        nullptr};
    _connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (!_connection)
        throw StoreError(StoreError::Code::Unavailable, "out of memory connecting to the cloud server");
    if (PQstatus(_connection) != CONNECTION_OK) {
        const std::string message = _address.redact(trimmed(PQerrorMessage(_connection)));
        PQfinish(std::exchange(_connection, nullptr));
        throw StoreError(StoreError::Code::Unavailable,
                         "cannot connect to the cloud server " + _address.describe() + ": " + message);
    }
    // The server's notices ("already exists, skipping") are expected and not for the terminal.
    PQsetNoticeProcessor(
        _connection, [](void *, const char *) {}, nullptr);
    // Every wait for the server is then ours to bound.
    PQsetnonblocking(_connection, 1);
    _gaveUpWaiting = false;
    _lastHeard = Clock::now();
    _answerLimit = settingsAnswerLimit;
    const PgResult limit =
        checked(answer(PQsendQuery(_connection,
                                   "SELECT setting FROM pg_settings WHERE name = 'statement_timeout'") == 1,
                       _answerLimit),
                "the reading of its settings");
    const long long statementMs = limit.rows() == 1 ? std::stoll(std::string(limit.text(0, 0))) : 0;
    _answerLimit =
        statementMs > 0 ? std::optional(std::chrono::milliseconds(statementMs) + answerGrace) : std::nullopt;
}

std::chrono::steady_clock::duration PgConnection::quietFor() const {
    return Clock::now() - _lastHeard;
}

bool PgConnection::stillOpen() {
    while (connected()) {
        pollfd socket{PQsocket(_connection), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0 || PQconsumeInput(_connection) == 0)
            break;
    }
    return connected();
}

void PgConnection::reconnect() {
    open();
}

void PgConnection::fail(const std::string &what, const PGresult *result) const {
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string sqlState = state ? state : "";
    const std::string message =
        _address.redact(trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(_connection)));
    const bool lost = !connected();
    throw PgError(lost ? StoreError::Code::Unavailable : codeFor(sqlState),
                  (lost ? "lost the connection to the cloud server " : "the cloud server ") +
                      _address.describe() + " refused " + what + ": " + message,
                  sqlState);
}

PGresult *PgConnection::answer(bool sent, std::optional<std::chrono::milliseconds> limit) {
    if (!sent)
        return nullptr; // libpq says why
    const Deadline deadline = limit ? Deadline(Clock::now() + *limit) : std::nullopt;
    const auto await = [&](short events) {
        short happened = 0;
        if (!awaitSocket(PQsocket(_connection), events, deadline, &happened))
            giveUpWaiting(*limit);
        return happened;
    };
    // What libpq could not hand the socket at once; the server may answer early (an error) meanwhile.
    for (int left = PQflush(_connection); left != 0; left = PQflush(_connection)) {
        if (left < 0 || ((await(POLLIN | POLLOUT) & POLLIN) && PQconsumeInput(_connection) == 0))
            return nullptr;
    }
    // One result for each statement sent: the first that failed, or else the last one, as PQexec gives.
    std::unique_ptr<PGresult, decltype(&PQclear)> kept(nullptr, &PQclear);
    while (true) {
        while (PQisBusy(_connection)) {
            await(POLLIN);
            if (PQconsumeInput(_connection) == 0)
                return kept.release();
        }
        PGresult *next = PQgetResult(_connection);
        if (!next)
            break;
        if (kept && PQresultStatus(kept.get()) == PGRES_FATAL_ERROR)
            PQclear(next);
        else
            kept.reset(next);
    }
    _lastHeard = Clock::now();
    return kept.release();
}

void PgConnection::giveUpWaiting(std::chrono::milliseconds limit) {
    PQfinish(std::exchange(_connection, nullptr));
    _prepared.clear();
    _gaveUpWaiting = true;
    throw StoreError(StoreError::Code::Unavailable,
                     "gave up on the cloud server " + _address.describe() + ", which did not answer within " +
                         std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) + " s");
}

PgResult PgConnection::checked(PGresult *raw, const std::string &what) const {
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(what, raw);
    return result;
}

void PgConnection::execute(const std::string &sql) {
    if (!_connection)
        open();
    checked(answer(PQsendQuery(_connection, sql.c_str()) == 1, _answerLimit), "a statement");
}

void PgConnection::check(std::chrono::milliseconds limit) {
    if (!_connection)
        open();
    checked(answer(PQsendQuery(_connection, "SELECT 1") == 1, limit), "a check");
}

PgResult PgConnection::exec(const std::string &sql, const PgParams &params, PgFormat results) {
    if (!_connection)
        open();
    auto prepared = _prepared.find(sql);
    if (prepared == _prepared.end()) {
        if (_prepared.size() >= keptStatements) {
            execute("DEALLOCATE ALL");
            _prepared.clear();
        }
        const std::string name = "s" + std::to_string(_prepared.size());
        checked(answer(PQsendPrepare(_connection, name.c_str(), sql.c_str(), 0, nullptr) == 1, _answerLimit),
                "a statement");
        prepared = _prepared.emplace(sql, name).first;
    }
    const std::vector<const char *> values = params.pointers();
    const std::vector<int> lengths = params.lengths();
    const bool sent = PQsendQueryPrepared(_connection, prepared->second.c_str(),
                                          static_cast<int>(params.size()), values.data(), lengths.data(),
                                          params.formats().data(), static_cast<int>(results)) == 1;
    return checked(answer(sent, _answerLimit), "a statement");
}

void PgConnection::listen(const std::string &channel) {
    execute("LISTEN " + quotedIdentifier(channel));
}

std::vector<PgNotification> PgConnection::notifications() {
    if (!_connection || PQconsumeInput(_connection) == 0)
        throw StoreError(StoreError::Code::Unavailable,
                         "lost the connection to the cloud server " + _address.describe());
    std::vector<PgNotification> arrived;
    while (PGnotify *notification = PQnotifies(_connection)) {
        arrived.push_back({notification->relname, notification->extra});
        PQfreemem(notification);
    }
    if (!arrived.empty())
        _lastHeard = Clock::now();
    return arrived;
}

std::string PgConnection::quotedIdentifier(std::string_view name) const {
    const std::unique_ptr<char, decltype(&PQfreemem)> quoted(
        PQescapeIdentifier(_connection, name.data(), name.size()), &PQfreemem);
    if (!quoted)
        throw StoreError(StoreError::Code::InvalidArgument, "cannot quote the name " + std::string(name));
    return quoted.get();
}

PgTransaction::PgTransaction(PgConnection &connection, const char *begin)
    : _connection(connection) {
    _connection.execute(begin);
}

PgTransaction::~PgTransaction() {
    if (_open && _connection.connected()) {
        try {
            _connection.execute("ROLLBACK");
        } catch (const StoreError &) {
            // The connection broke: the server has already dropped the transaction.
        }
    }
}

void PgTransaction::commit() {
    _connection.execute("COMMIT");
    _open = false;
}

} // namespace vemora::backend
