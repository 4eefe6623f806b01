#pragma once

#include "backend/postgres/pg_params.h"
#include "backend/postgres/pg_result.h"
#include "backend/server_address.h"

#include <libpq-fe.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vemora::backend {

struct PgNotification {
    std::string channel;
    std::string payload;
};

enum class PgFormat { Text = 0, Binary = 1 };

// One connection to the cloud server, used from one thread. Every failure is a StoreError whose message
// names the server by ServerAddress::describe() and never holds the address or its password:
// InvalidArgument for a row or value the server refused (SQLSTATE classes 22 and 23), Unavailable for the
// rest (no server, wrong credentials, a lost connection, missing rights, a server that did not answer).
class PgConnection {
public:
    // Past the server's own limit on a statement, the most that its answer may take to arrive.
    static constexpr std::chrono::seconds answerGrace{5};

    // Connecting waits at most 10 seconds, a statement runs at most 30 s, a lock is waited for at most
    // 10 s and a server that stops answering is given up after about 10 s, unless the address sets its own
    // (connect_timeout=5, options=-cstatement_timeout%3D60s); TLS is used as its sslmode asks. An answer
    // is waited for at most the server's statement limit and answerGrace: one that does not come by then
    // (the server, or something on the way, holds it) closes the connection.
    explicit PgConnection(ServerAddress address);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    const ServerAddress &address() const { return _address; }
    bool connected() const { return PQstatus(_connection) == CONNECTION_OK; }
    // Closed by the server or the network (a restart), not given up for want of an answer: work that may
    // run twice is worth running again on a new connection.
    bool lostByServer() const { return !connected() && !_gaveUpWaiting; }
    // How long since the server last answered or notified on this connection.
    std::chrono::steady_clock::duration quietFor() const;
    // Reads, without waiting, what the server sent while the connection was idle, so that one it closed
    // (a restart) shows as lost before the next statement is sent on it.
    bool stillOpen();
    // Opens the connection again (its prepared statements and LISTENs are gone). Throws like the
    // constructor, and leaves the connection closed then.
    void reconnect();

    // Trusted constant SQL, possibly several statements, without parameters or rows.
    void execute(const std::string &sql);
    // One statement with parameters ($1, $2, ...), prepared on its first run and kept for the next ones.
    PgResult exec(const std::string &sql, const PgParams &params = {}, PgFormat results = PgFormat::Text);
    // Asks the server for a trivial answer within `limit`, so that one no longer answering (though the
    // network on the way still takes the bytes) is found out; throws StoreError(Unavailable) then.
    void check(std::chrono::milliseconds limit);

    void listen(const std::string &channel);
    // The notifications that have arrived, read without waiting; throws StoreError(Unavailable) when the
    // connection is lost.
    std::vector<PgNotification> notifications();
    // For an owner that waits for notifications with its own event loop.
    int socket() const { return PQsocket(_connection); }

    std::string quotedIdentifier(std::string_view name) const;

private:
    friend class PgUnlimitedAnswers;

    void open();
    [[noreturn]] void fail(const std::string &what, const PGresult *result) const;
    PgResult checked(PGresult *result, const std::string &what) const;
    // The answer to what was just sent (false when it could not be sent), waited for at most `limit`.
    PGresult *answer(bool sent, std::optional<std::chrono::milliseconds> limit);
    [[noreturn]] void giveUpWaiting(std::chrono::milliseconds limit);

    ServerAddress _address;
    PGconn *_connection = nullptr;
    std::unordered_map<std::string, std::string> _prepared; // SQL -> statement name
    // The server's limit on a statement and answerGrace; none when the server sets no limit.
    std::optional<std::chrono::milliseconds> _answerLimit;
    bool _gaveUpWaiting = false;
    std::chrono::steady_clock::time_point _lastHeard;
};

// While it lives, answers on `connection` are waited for without a limit of ours: for work that the
// server is let run longer than a statement (an index build, with its statement_timeout lifted).
class PgUnlimitedAnswers {
public:
    explicit PgUnlimitedAnswers(PgConnection &connection)
        : _connection(connection)
        , _limit(std::exchange(connection._answerLimit, std::nullopt)) {}
    ~PgUnlimitedAnswers() { _connection._answerLimit = _limit; }
    PgUnlimitedAnswers(const PgUnlimitedAnswers &) = delete;
    PgUnlimitedAnswers &operator=(const PgUnlimitedAnswers &) = delete;

private:
    PgConnection &_connection;
    std::optional<std::chrono::milliseconds> _limit;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() ran, so a failure or an exception
// leaves nothing half written.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection &connection, const char *begin = "BEGIN");
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    void commit();

private:
    PgConnection &_connection;
    bool _open = true;
};

} // namespace vemora::backend
