/*
 * Runs a private PostgreSQL server for tests. The constructor finds the newest installed binaries,
 * picks a free loopback port, makes a temporary folder, runs initdb there and starts the server;
 * the destructor stops it and removes the folder. start retries launch on a fresh port only while
 * the server has never run, and launch spawns the postmaster tied to this process's life and polls
 * it with PQping until it answers. The address helpers build connection strings for the socket
 * folder or for TCP, and the database helpers create databases and roles through an admin
 * connection to the postgres database.
 */
#include "tests/support/postgres_server.h"

#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_setup.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vemora::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How many launches are tried, each on a newly found port, before a taken port is reported.
constexpr int kPortAttempts = 5;

// The server could not listen on its port: another program had taken it.
class PortTaken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every failure here is a runtime_error whose text starts with "test server: ".
[[noreturn]] void failed(const std::string &what) {
    throw std::runtime_error("test server: " + what);
}

// The newest installed server, e.g. /usr/lib/postgresql/15/bin.
std::string newestBinaries() {
    std::filesystem::path newest;
    int newestVersion = -1;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        // atoi gives 0 for a name not starting with digits, and folders without bin/initdb are
        // skipped; with 13 and 15 both complete, 15 is chosen.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > newestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            newestVersion = version;
            newest = entry.path() / "bin";
        }
    }
    // Still -1 when the folder is missing, since the error code turns that into an empty
    // iteration, or when no version has initdb.
    if (newestVersion < 0)
        failed("no PostgreSQL server under /usr/lib/postgresql (the package postgresql installs one)");
    return newest.string();
}

// Who runs the server: this process's user, or postgres when this process is the super-user.
struct Account {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

Account serverAccount() {
    // Not the super-user: change stays false and the server runs as this process's user.
    if (geteuid() != 0)
        return {};
    const passwd *postgres = getpwnam("postgres");
    if (!postgres)
        failed("running as root, and there is no postgres user to run the server as");
    return {true, postgres->pw_uid, postgres->pw_gid};
}

// Starts `argv` as `account` with its output in `log`; with `diesWithParent` the kernel sends it SIGQUIT
// (the server's immediate shutdown) when this process ends, however it ends.
pid_t spawn(const std::vector<std::string> &argv, const Account &account, const std::string &log,
            bool diesWithParent) {
    std::vector<char *> args;
    for (const auto &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    // Opened in the parent with close-on-exec; the child's dup2 copies lack that flag, so only
    // stdout and stderr stay open after exec. Appending lets a restart add to the same log.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0)
        failed("cannot write " + log);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (diesWithParent && (prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || getppid() != parent))
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // Groups are dropped before the user: once setuid leaves root, setgroups and setgid would
        // no longer be allowed.
        if (account.change &&
            (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
            _exit(126);
        execv(args[0], args.data());
        // Reached only when execv failed; 127 tells that apart from 126, a failed setup.
        _exit(127);
    }
    // The parent's copy of the log descriptor is closed whether or not fork succeeded.
    close(out);
    if (child < 0)
        failed("cannot start " + argv[0]);
    return child;
}

// The exit status of `child` once it ended, or nothing after `limit`.
std::optional<int> waitFor(pid_t child, Clock::duration limit) {
    const auto end = Clock::now() + limit;
    while (true) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // An error from waitpid, such as a child that is not ours or was already reaped, is
        // reported like a timeout.
        if (done < 0 || Clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
}

// Binding port 0 lets the kernel choose a free port; it is released on close, so another program
// may take it before the server binds it.
int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        failed("no free loopback port");
    close(s);
    return ntohs(address.sin_port);
}

std::string percentEncoded(const std::string &text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Unreserved characters are kept and every other byte becomes %XX: "/" becomes %2F, a
        // space %20.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Doubles single quotes inside a quoted SQL literal: O'Neil becomes 'O''Neil'.
std::string quotedLiteral(const std::string &text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string tail(const std::string &file) {
    std::ifstream in(file);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only the last 2000 bytes of a log go into an error message.
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

} // namespace

PostgresServer::PostgresServer(bool durable)
    : _binaries(newestBinaries())
    , _durable(durable)
    , _port(freeLoopbackPort()) {
    char pattern[] = "/tmp/vemora-pg-XXXXXX"; // short: a socket path holds at most 107 bytes
    // mkdtemp fills in the X's of the pattern in place, so the folder's name is read from it
    // afterwards.
    if (!mkdtemp(pattern))
        failed("cannot make a temporary folder");
    _folder = pattern;
    const Account account = serverAccount();
    // initdb and the server, run as postgres, must be able to write into the folder.
    if (account.change && chown(_folder.c_str(), account.uid, account.gid) != 0)
        failed("cannot hand " + _folder + " to the postgres user");
    try {
        const std::string log = _folder + "/initdb.log";
        const pid_t initdb =
            spawn({_binaries + "/initdb", "-D", _folder + "/data", "--no-sync", "-U", "postgres", "-E",
                   "UTF8", "--locale=C", "--auth-local=trust", "--auth-host=scram-sha-256"},
                  account, log, false);
        const auto status = waitFor(initdb, 120s);
        // On a timeout the process is killed and reaped, so no zombie is left behind.
        if (!status) {
            kill(initdb, SIGKILL);
            waitpid(initdb, nullptr, 0);
        }
        // Comparing the optional with 0 also fails a timeout, since an empty optional never equals
        // 0.
        if (status != 0)
            failed("initdb failed: " + tail(log));
        start();
    } catch (...) {
        std::filesystem::remove_all(_folder);
        throw;
    }
}

PostgresServer::~PostgresServer() {
    // A destructor must not throw; stop may fail after it has killed the server anyway.
    try {
        stop();
    } catch (const std::exception &) {
        // Going away regardless: the folder below goes with it.
    }
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

PostgresServer &PostgresServer::shared() {
    // Built on the first call, with initialisation made thread-safe by the language, and destroyed
    // at program exit.
    static PostgresServer server;
    return server;
}

void PostgresServer::start() {
    // Already running: nothing to do.
    if (_postmaster > 0)
        return;
    // A port found free is free only until another program binds it, and the tests run many at once, each
    // connection taking a port of the same range. Until the server has run, no address names its port and
    // another is tried; after, a restart keeps the port that its clients' addresses name.
    for (int attempt = 1;; ++attempt) {
        try {
            launch();
            _hasRun = true;
            return;
        } catch (const PortTaken &) {
            // After the first successful run, clients hold addresses naming this port, so a taken
            // port is not retried.
            if (_hasRun || attempt == kPortAttempts)
                throw;
            _port = freeLoopbackPort();
        }
    }
}

void PostgresServer::launch() {
    // Shared memory for parallel queries in files of the data folder: a container's small /dev/shm is no
    // limit then, however many test servers run at once.
    std::vector<std::string> settings{"port=" + std::to_string(_port), "listen_addresses=127.0.0.1",
                                      "dynamic_shared_memory_type=mmap"};
    // Without durability, writes are not forced to disk: faster, but a crash may lose committed
    // data.
    if (!_durable)
        settings.insert(settings.end(), {"fsync=off", "synchronous_commit=off", "full_page_writes=off",
                                         "shared_buffers=32MB"});
    // -k puts the server's socket in the short temporary folder, which the socket address below
    // names as its host.
    std::vector<std::string> argv{_binaries + "/postgres", "-D", _folder + "/data", "-k", _folder};
    for (const std::string &setting : settings)
        argv.insert(argv.end(), {"-c", setting});
    const std::string log = _folder + "/server.log";
    // The account is looked up again on each launch; diesWithParent keeps the server from
    // outliving the tests.
    _postmaster = spawn(argv, serverAccount(), log, true);
    const std::string probe =
        "host=" + _folder + " port=" + std::to_string(_port) + " dbname=postgres user=postgres";
    const auto end = Clock::now() + 60s;
    while (PQping(probe.c_str()) != PQPING_OK) {
        // A zero limit checks once whether the postmaster has already exited, so a dead server
        // fails at once instead of after a minute.
        if (waitFor(_postmaster, 0s) || Clock::now() > end) {
            kill(_postmaster, SIGKILL);
            waitpid(_postmaster, nullptr, 0);
            _postmaster = -1;
            const std::string said = tail(log);
            // Only a log that mentions an address in use counts as a taken port and lets start try
            // another.
            if (said.find("Address already in use") != std::string::npos)
                throw PortTaken("test server: port " + std::to_string(_port) + " was taken: " + said);
            failed("the server did not come up: " + said);
        }
        std::this_thread::sleep_for(10ms);
    }
}

void PostgresServer::stop() {
    if (_postmaster <= 0)
        return;
    // Cleared before signalling, so a stop that throws still leaves the server marked as stopped
    // for start and for the destructor.
    const pid_t postmaster = std::exchange(_postmaster, -1);
    kill(postmaster, SIGINT); // fast shutdown: clients are cut off, everything committed is kept
    if (waitFor(postmaster, 60s))
        return;
    kill(postmaster, SIGKILL);
    waitpid(postmaster, nullptr, 0);
    // The server has been killed and reaped, yet the slow stop is still reported.
    failed("the server did not stop within a minute");
}

void PostgresServer::restart() {
    stop();
    // The port stays, since start does not move a server that has run.
    start();
}

backend::ServerAddress PostgresServer::address(const std::string &database, const std::string &user) const {
    // Connects through the socket in the folder, which initdb's --auth-local=trust lets in without
    // a password.
    return backend::ServerAddress("postgresql:///" + percentEncoded(database) +
                                  "?host=" + percentEncoded(_folder) + "&port=" + std::to_string(_port) +
                                  "&user=" + percentEncoded(user));
}

backend::ServerAddress PostgresServer::passwordAddress(const std::string &database, const std::string &user,
                                                       const std::string &password) const {
    return backend::ServerAddress("postgresql://" + percentEncoded(user) + ":" + percentEncoded(password) +
                                  "@127.0.0.1:" + std::to_string(_port) + "/" + percentEncoded(database));
}

backend::ServerAddress PostgresServer::freshDatabase() {
    // Names run db1, db2 and so on, counted per server; they are plain, so they go into the SQL
    // unquoted.
    const std::string name = "db" + std::to_string(++_databases);
    backend::PgConnection(address("postgres")).execute("CREATE DATABASE " + name);
    return address(name);
}

backend::ServerAddress PostgresServer::memberDatabase(const std::vector<backend::QueryShape> &shapes) {
    const std::string name = "db" + std::to_string(++_databases);
    const std::string owner = name + "_owner";
    backend::PgConnection admin(address("postgres"));
    admin.execute("CREATE ROLE " + owner + " LOGIN");
    admin.execute("CREATE DATABASE " + name + " OWNER " + owner);
    // Without PUBLIC's connect right, only the owner and the roles granted below can connect.
    admin.execute("REVOKE ALL ON DATABASE " + name + " FROM PUBLIC");
    // The tables are made by the owner, and only then is the member role created with rights on
    // them.
    backend::setUpDatabase(address(name, owner), shapes);
    return memberOf(name);
}

backend::ServerAddress PostgresServer::memberOf(const std::string &database) {
    const std::string member = database + "_member";
    backend::PgConnection(address("postgres")).execute("CREATE ROLE " + member + " LOGIN");
    // GRANT ... ON ALL TABLES covers only the tables that already exist, so this must run after
    // the database is set up.
    backend::PgConnection(address(database))
        .execute("GRANT CONNECT ON DATABASE " + database + " TO " + member +
                 "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + member +
                 "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + member +
                 "; GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO " + member);
    return address(database, member);
}

void PostgresServer::createMember(const std::string &role, const std::string &password,
                                  const std::string &database) {
    backend::PgConnection admin(address("postgres"));
    // Role and database names are quoted identifiers and the password a quoted literal, since the
    // caller chooses all three.
    admin.execute("CREATE ROLE " + admin.quotedIdentifier(role) + " LOGIN PASSWORD " +
                  quotedLiteral(password));
    admin.execute("CREATE DATABASE " + admin.quotedIdentifier(database) + " OWNER " +
                  admin.quotedIdentifier(role));
}

} // namespace vemora::testing
