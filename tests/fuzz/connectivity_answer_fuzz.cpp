// The connectivity check's answer: any bytes a server sends back, through the real web client,
// end as one finished request (success only with a 2xx status) and never hang. The transfer
// library reads status lines leniently ("hTTP/..1 B" with a 204 later on passes), which is
// harmless here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/net/web.h"
#include "fuzz/fuzz_support.h"

namespace {

int g_listen = -1;
int g_port = 0;

void listenOnLoopback() {
    g_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(g_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(g_listen, 4) != 0) std::abort();
    socklen_t len = sizeof addr;
    getsockname(g_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    g_port = ntohs(addr.sin_port);
}

// Takes one request, if one comes within `waitMs`, and answers it with the input, then closes.
void answer(const uint8_t* data, size_t size, int waitMs) {
    pollfd p{g_listen, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return;
    int c = accept(g_listen, nullptr, nullptr);
    if (c < 0) return;
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 1000) <= 0) break;
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
    }
    for (size_t sent = 0; sent < size;) {
        ssize_t n = send(c, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    close(c);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    listenOnLoopback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::WebClient web;
    int calls = 0;
    engine::RequestHandle h = web.get("http://127.0.0.1:" + std::to_string(g_port) + "/generate_204", 2.0f,
                                      [&](const engine::WebResponse&) { ++calls; });
    answer(data, size, 3000);
    // A redirect comes back for more: every further request gets the same answer.
    for (int k = 0; k < 8 && calls == 0; ++k) {
        web.poll();
        if (calls == 0) answer(data, size, 20);
    }
    web.awaitAnswers();
    web.poll();
    if (!h.done() || calls != 1) std::abort();
    if (h.success() && (h.status() < 200 || h.status() > 299)) std::abort();
    return 0;
}
