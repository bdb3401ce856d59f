#pragma once
// A tiny HTTP server on 127.0.0.1 with an ephemeral port, for the connectivity check.
// It answers every request with 200 and an empty body, or with 503, or accepts and never
// answers. It always stops within its lifetime.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace match_test {

class LoopbackServer {
public:
    enum class Mode { Answer200, Answer503, NeverAnswer };

    explicit LoopbackServer(Mode mode, std::chrono::milliseconds lifetime = std::chrono::seconds(10))
        : _mode(mode), _deadline(std::chrono::steady_clock::now() + lifetime) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_fd, 8) != 0) return;
        socklen_t len = sizeof addr;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        for (int c : _held) close(c);
        if (_fd >= 0) close(_fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/generate_204"; }
    int requests() const { return _requests; }

private:
    bool alive() const { return !_stop && std::chrono::steady_clock::now() < _deadline; }
    void run() {
        while (alive()) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = accept(_fd, nullptr, nullptr);
            if (c < 0) continue;
            ++_requests;
            if (_mode == Mode::NeverAnswer) {
                _held.push_back(c);
                continue;
            }
            std::string req;
            char buf[512];
            while (alive() && req.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0) continue;
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            const std::string reply = _mode == Mode::Answer200
                                          ? "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                          : "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                            "Connection: close\r\n\r\n";
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(c);
        }
    }

    Mode _mode;
    std::chrono::steady_clock::time_point _deadline;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::vector<int> _held;
    std::thread _thread;
};

}  // namespace match_test
