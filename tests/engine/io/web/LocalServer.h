#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a port chosen by the system, serving
// from its own thread. Also a "silent" listener that accepts connections and never
// answers, for time-out tests.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer() { Stop(); }
    httplib::Server& Http() { return _server; }

    // Call after the routes are set.
    void Start() {
        // One request per connection: a pooled idle connection would hold Stop() until
        // the keep-alive wait ran out.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        for (int i = 0; i < 200 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Stop() {
        if (_thread.joinable()) {
            _server.stop();
            _thread.join();
        }
    }
    int Port() const { return _port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

// Completes TCP handshakes (through the kernel's backlog) and never says a word.
class SilentListener {
public:
    SilentListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        // A listener that is not listening would turn every test into a time-out.
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_fd, 16) != 0)
            throw std::runtime_error("the silent listener cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(_fd); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace testsupport
