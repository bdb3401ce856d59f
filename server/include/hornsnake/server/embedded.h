// The backend server inside another program: SQLite in a data folder, loopback only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "hornsnake/server/config.h"

namespace hornsnake::server {

class HttpServer;

class EmbeddedServer {
 public:
  EmbeddedServer();
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // Opens "<dataDir>/backend.sqlite" (created when missing) and serves on 127.0.0.1 at a
  // free port. Returns the port, or 0 with error() set.
  int start(const std::string& dataDir, const std::string& titleId,
            const std::map<std::string, Aggregation>& statistics);
  // Starts with a whole configuration (database, address and port as given).
  int start(const ServerConfig& config);
  void stop();

  int port() const { return port_; }
  bool running() const { return port_ != 0; }
  const std::string& error() const { return error_; }

 private:
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::string error_;
};

}  // namespace hornsnake::server
