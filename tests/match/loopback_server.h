#pragma once
// The loopback HTTP server set up for the connectivity check: every request answered with 200
// and an empty body, or with 503, or held without an answer until the server goes.
#include <chrono>
#include <string>

#include "support/loopback_server.h"

namespace match_test {

class LoopbackServer {
public:
    enum class Mode { Answer200, Answer503, NeverAnswer };

    explicit LoopbackServer(Mode mode, std::chrono::milliseconds lifetime = std::chrono::seconds(10))
        : _server(
              [mode, lifetime](const std::string&) {
                  test_support::LoopbackServer::Reply r;
                  r.status = mode == Mode::Answer503 ? 503 : 200;
                  if (mode == Mode::NeverAnswer) r.delay = lifetime;  // the server's end comes first
                  return r;
              },
              lifetime) {}
    std::string url() const { return _server.url("/generate_204"); }
    int requests() const { return _server.connections(); }

private:
    test_support::LoopbackServer _server;
};

}  // namespace match_test
