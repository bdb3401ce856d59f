/*
 * Answers HTTP requests for tests from a background thread, with replies made by a function the
 * test supplies. The constructor binds the socket, learns the port and starts the thread; run()
 * then accepts connections and hands each to serve(), which reads the request, calls the handler
 * and sends its reply. The handler runs on the server's thread, so whatever it shares with the
 * test needs its own synchronisation and must outlive the server. Waits are cut into short polls
 * or sleeps, with alive() checked between them, so the destructor and the deadline can end the
 * thread soon.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace test_support {

// One-connection-at-a-time HTTP server on 127.0.0.1 with an ephemeral port. It shuts
// itself down after `lifetime` even if nobody stops it.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string headers;  // extra header lines, each ending in \r\n
        std::chrono::milliseconds delay{0};
    };
    struct Request {
        std::string method;
        std::string path;
        std::string head;  // the request line and header lines
        std::string body;
        // A header's value (the name in any case), or "".
        std::string header(const std::string& name) const {
            // The leading "\r\n" ties the match to the start of a header line: "Length" does not
            // find "Content-Length". Lowering keeps the length, so an offset found in `lower` is
            // valid in `head`.
            std::string lower = lowered(head), key = "\r\n" + lowered(name) + ":";
            size_t at = lower.find(key);
            if (at == std::string::npos) return "";
            size_t from = head.find_first_not_of(' ', at + key.size());
            size_t end = head.find("\r\n", from);
            // The last header has no "\r\n" after it, since `head` stops before the blank line;
            // its value runs to the end.
            return head.substr(from, end == std::string::npos ? std::string::npos : end - from);
        }
        static std::string lowered(std::string s) {
            for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
            return s;
        }
    };
    using Handler = std::function<Reply(const std::string& path)>;
    using RequestHandler = std::function<Reply(const Request& request)>;

    explicit LoopbackServer(Handler handler, std::chrono::milliseconds lifetime = std::chrono::seconds(10))
        : LoopbackServer(RequestHandler([h = std::move(handler)](const Request& r) { return h(r.path); }), lifetime) {}

    explicit LoopbackServer(RequestHandler handler, std::chrono::milliseconds lifetime = std::chrono::seconds(10))
        : handler_(std::move(handler)), deadline_(std::chrono::steady_clock::now() + lifetime) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        addr.sin_port = 0;
        // On failure no thread starts and port() stays 0.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(fd_, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        // The order matters: the thread still polls and accepts on fd_ until it has been joined.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    bool alive() const { return !stop_ && std::chrono::steady_clock::now() < deadline_; }

    void run() {
        while (alive()) {
            pollfd p{fd_, POLLIN, 0};
            // A wait of at most 20 ms, so that a stop is noticed even when no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // Counted before reading, so a client that connects and sends nothing counts too.
            ++connections_;
            serve(c);
            close(c);
        }
    }

    void serve(int c) {
        std::string request;
        char buf[1024];
        while (alive() && request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            request.append(buf, static_cast<size_t>(n));
        }
        Request req;
        size_t headEnd = request.find("\r\n\r\n");
        req.head = request.substr(0, headEnd);
        // recv may bring the start of the body along with the headers; those bytes are kept here.
        req.body = headEnd == std::string::npos ? "" : request.substr(headEnd + 4);
        size_t sp1 = request.find(' ');
        size_t sp2 = request.find(' ', sp1 + 1);
        req.method = sp1 == std::string::npos ? "" : request.substr(0, sp1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the two characters from 4,
        // "/a".
        req.path = sp1 == std::string::npos || sp2 == std::string::npos ? "/" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t length = 0;
        if (std::string cl = req.header("Content-Length"); !cl.empty()) length = std::stoul(cl);
        // Without a Content-Length the length is 0 and nothing more is read.
        while (alive() && req.body.size() < length) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.body.append(buf, static_cast<size_t>(n));
        }
        Reply r = handler_(req);
        // Sleeps in 5 ms slices, so a long delay does not hold up the destructor's join.
        for (auto end = std::chrono::steady_clock::now() + r.delay; alive() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The length comes from the body, so handlers need not give it. The "\r\n" after the extra
        // headers makes the blank line that starts the body.
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                          std::to_string(r.body.size()) + "\r\nConnection: close\r\n" +
                          r.headers + "\r\n" + r.body;
        // MSG_NOSIGNAL: a client that has already hung up gives an error here instead of a SIGPIPE
        // that would end the test process.
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    RequestHandler handler_;
    std::chrono::steady_clock::time_point deadline_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace test_support
