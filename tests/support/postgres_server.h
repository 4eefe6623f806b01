#pragma once

#include "backend/query.h"
#include "backend/server_address.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace vemora::testing {

// A throwaway PostgreSQL server for one test or bench process: made with initdb in a fresh temporary
// folder, listening on a Unix socket in that folder and on a free loopback port, run as the postgres user
// when the process is the super-user (the server refuses to run as root). The server stops when its owner
// ends or, should the owner be killed, when the kernel tells it its parent died; the folder is removed
// with it. Every wait is bounded: a server that does not come up throws std::runtime_error.
class PostgresServer {
public:
    // `durable`: flush every commit to disk, as a deployment does (benches); tests skip the flushes.
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The server of this process, started on first use.
    static PostgresServer &shared();

    // A new empty database, owned by the server's super-user, reached through the socket.
    backend::ServerAddress freshDatabase();
    // A new database as a deployment with a login role per site has it: owned by a role of its own,
    // closed to PUBLIC, set up by its owner with the indexes of `shapes`, and reached through the socket as
    // a role that may only connect, read and write the rows, use the sequences and run the functions.
    backend::ServerAddress memberDatabase(const std::vector<backend::QueryShape> &shapes = {});
    // A new login role with the README's grants to a site on what `database` holds, reached through the
    // socket.
    backend::ServerAddress memberOf(const std::string &database);
    // `database` through the socket as `user`.
    backend::ServerAddress address(const std::string &database, const std::string &user = "postgres") const;
    // `database` over loopback TCP, where the server asks for a password.
    backend::ServerAddress passwordAddress(const std::string &database, const std::string &user,
                                           const std::string &password) const;
    // A role that logs in with `password`, owning `database` (made for it).
    void createMember(const std::string &role, const std::string &password, const std::string &database);
    int port() const { return _port; }

    // A clean shutdown, and the same server started again on the same folder and port.
    void stop();
    void start();
    void restart();

private:
    // Starts the server once on its port.
    void launch();

    std::string _folder;
    std::string _binaries;
    bool _durable;
    int _port = 0;
    pid_t _postmaster = -1;
    bool _hasRun = false;
    int _databases = 0;
};

} // namespace vemora::testing
