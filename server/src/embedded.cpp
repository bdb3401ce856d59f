/*
 * Runs an HttpServer inside the calling process on a background thread. Both start() forms end in
 * the ServerConfig one, which reports failure as port 0 with the reason in error_ instead of
 * throwing.
 */
#include "hornsnake/server/embedded.h"

#include <filesystem>

#include "http_server.h"

namespace hornsnake::server {

EmbeddedServer::EmbeddedServer() = default;
EmbeddedServer::~EmbeddedServer() { stop(); }

int EmbeddedServer::start(const std::string& dataDir, const std::string& titleId,
                          const std::map<std::string, Aggregation>& statistics) {
  ServerConfig config;
  config.titleId = titleId;
  config.statistics = statistics;
  config.database = (std::filesystem::path(dataDir) / "backend.sqlite").string();
  config.listenAddress = "127.0.0.1";
  // Port 0 lets the system pick a free port; callers learn it from the return value.
  config.port = 0;
  config.accessLog = "-";
  config.threads = 4;
  std::error_code ignored;
  std::filesystem::create_directories(dataDir, ignored);
  return start(config);
}

int EmbeddedServer::start(const ServerConfig& config) {
  // A second start() replaces the running server, which must have let go of its database and port
  // first.
  stop();
  error_.clear();
  try {
    server_ = std::make_unique<HttpServer>(config);
    server_->runInBackground();
    port_ = server_->port();
  } catch (const std::exception& e) {
    server_.reset();
    error_ = e.what();
    port_ = 0;
  }
  return port_;
}

void EmbeddedServer::stop() {
  if (server_) server_->stop();
  server_.reset();
  port_ = 0;
}

}  // namespace hornsnake::server
