#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace vemora::testing {

// A relay on loopback between the program and a server, as a slow or broken network between them: each
// chunk of bytes is handed on `delay` after it arrived, in each direction, and while forwarding is
// stopped bytes wait in the relay (the connections stay open, as across a network outage). One thread
// runs every connection.
class TcpRelay {
public:
    TcpRelay(int serverPort, std::chrono::milliseconds delay);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // The loopback port the program connects to instead of the server's.
    int port() const { return _port; }
    void setForwarding(bool forwarding) { _forwarding = forwarding; }

private:
    void run();

    int _serverPort;
    std::chrono::milliseconds _delay;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _forwarding{true};
    std::atomic<bool> _running{true};
    std::thread _thread;
};

} // namespace vemora::testing
