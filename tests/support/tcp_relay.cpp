/*
 * Relays loopback TCP between the program and a server on one background thread. The constructor
 * binds a listener to a free port and starts `run`, which polls the listener and each open read
 * side every millisecond. Each accepted program socket is paired with a new socket to the server.
 * Bytes read either way queue as chunks stamped with a due time, and are written once due while
 * forwarding is on. Only the thread touches the connections; other threads set just the atomics
 * `_running` and `_forwarding`.
 */
#include "tests/support/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace vemora::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The bytes of one recv, with the time they may be written on: arrival plus the relay's delay.
struct Chunk {
    Clock::time_point due;
    std::string bytes;
};

// One direction of a connection: what was read from `from` and waits to be written to `to`.
struct Direction {
    int from;
    int to;
    std::deque<Chunk> waiting;
    bool ended = false; // `from` closed its side
};

// `up.from` and `down.to` are the program's socket, and `down.from` and `up.to` the server's, so
// closing the two `from` descriptors closes both sockets.
struct Connection {
    Direction up;   // program to server
    Direction down; // server to program
    bool broken = false;
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Gives -1 when the server refuses; TCP_NODELAY keeps small writes from adding their own wait to
// the relay's delay.
int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Reads what `direction.from` has, to be handed on `delay` later.
void readInto(Direction &direction, std::chrono::milliseconds delay, Connection &connection) {
    char buffer[65536];
    // MSG_DONTWAIT keeps a wake-up with nothing to read from blocking the one thread every
    // connection shares; 0 bytes means the peer closed its writing side.
    const ssize_t got = recv(direction.from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0)
        direction.waiting.push_back({Clock::now() + delay, std::string(buffer, std::size_t(got))});
    else if (got == 0)
        direction.ended = true;
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        connection.broken = true;
}

// Writes the chunks that are due; a closed side is passed on once all before it went.
void writeDue(Direction &direction, Connection &connection) {
    const Clock::time_point now = Clock::now();
    // Chunks leave in order and stop at the first not yet due; each is stamped at arrival plus the
    // same delay, so no later chunk can be due first.
    while (!direction.waiting.empty() && direction.waiting.front().due <= now) {
        const std::string &bytes = direction.waiting.front().bytes;
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // Loops until the whole chunk is out; MSG_NOSIGNAL turns a closed peer into an error
            // instead of a SIGPIPE that would end the test process.
            const ssize_t wrote = send(direction.to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) {
                connection.broken = true;
                return;
            }
            sent += std::size_t(wrote);
        }
        direction.waiting.pop_front();
    }
    // A half-close passes the peer's end on, while the other direction may still carry a reply.
    if (direction.ended && direction.waiting.empty())
        shutdown(direction.to, SHUT_WR);
}

} // namespace

// Port 0 lets the kernel pick a free port, read back with getsockname; the thread starts only once
// the listener and `_port` are set.
TcpRelay::TcpRelay(int serverPort, std::chrono::milliseconds delay)
    : _serverPort(serverPort)
    , _delay(delay) {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(0);
    if (bind(_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(_listener, 64) != 0)
        throw std::runtime_error("the relay cannot listen on loopback");
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length);
    _port = ntohs(address.sin_port);
    fcntl(_listener, F_SETFL, O_NONBLOCK);
    _thread = std::thread([this] { run(); });
}

// The thread sees `_running` false within about one poll timeout and closes its connections
// itself; the listener is closed only after the join, so the thread never polls a closed
// descriptor.
TcpRelay::~TcpRelay() {
    _running = false;
    _thread.join();
    close(_listener);
}

void TcpRelay::run() {
    std::list<Connection> connections;
    while (_running) {
        // Rebuilt each pass: entry 0 is the listener, then the read side of each connection not
        // yet ended; an ended side would stay readable forever, so it is no longer watched.
        std::vector<pollfd> watched{{_listener, POLLIN, 0}};
        for (const Connection &connection : connections) {
            if (!connection.up.ended)
                watched.push_back({connection.up.from, POLLIN, 0});
            if (!connection.down.ended)
                watched.push_back({connection.down.from, POLLIN, 0});
        }
        // Short enough for the due chunks to leave on time, give or take a millisecond.
        poll(watched.data(), watched.size(), 1);
        // When the server refuses, the program's socket is closed at once, which the program sees
        // as a dropped connection.
        if (watched[0].revents & POLLIN) {
            const int program = accept(_listener, nullptr, nullptr);
            if (program >= 0) {
                const int server = connectTo(_serverPort);
                if (server < 0) {
                    close(program);
                } else {
                    const int on = 1;
                    setsockopt(program, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    connections.push_back({{program, server, {}}, {server, program, {}}});
                }
            }
        }
        for (auto it = connections.begin(); it != connections.end();) {
            Connection &connection = *it;
            // Each poll entry is matched to this connection by descriptor; POLLHUP and POLLERR
            // also lead to a read, which then records the end or the error.
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                if (watched[i].fd == connection.up.from)
                    readInto(connection.up, _delay, connection);
                else if (watched[i].fd == connection.down.from)
                    readInto(connection.down, _delay, connection);
            }
            // While forwarding is off, reading goes on and chunks pile up past their due time;
            // once it is back on they all leave together, in order.
            if (_forwarding) {
                writeDue(connection.up, connection);
                writeDue(connection.down, connection);
            }
            const bool finished = connection.up.ended && connection.down.ended &&
                                  connection.up.waiting.empty() && connection.down.waiting.empty();
            if (connection.broken || finished) {
                close(connection.up.from);
                close(connection.down.from);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Connection &connection : connections) {
        close(connection.up.from);
        close(connection.down.from);
    }
}

} // namespace vemora::testing
