// The backend on HTTP: routes, JSON errors, access log, TLS.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "geo.h"
#include "hornsnake/server/config.h"
#include "service.h"
#include "store.h"

namespace httplib {
class Server;
}

namespace hornsnake::server {

class HttpServer {
 public:
  // Opens the store and binds the port; throws StoreError or std::runtime_error.
  explicit HttpServer(const ServerConfig& config, Clock clock = systemSeconds);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // Serves on this thread until stop().
  void run();
  // Serves on a thread of its own.
  void runInBackground();
  // Finishes the requests under way and returns.
  void stop();

 private:
  void routes();
  void logAccess(const std::string& line);

  ServerConfig config_;
  std::unique_ptr<Store> store_;
  Geo geo_;
  Service service_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  int listenSocket_ = -1;
  std::thread thread_;
  std::FILE* log_ = nullptr;
  bool ownLog_ = false;
  std::mutex logMutex_;
};

}  // namespace hornsnake::server
