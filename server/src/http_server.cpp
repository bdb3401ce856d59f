/*
 * Puts the Service on HTTP: the constructor opens the store, sets up the routes and binds the
 * port, and run() or runInBackground() then serves what arrives. Each request passes the
 * pre-routing handler, a route wrapped to turn exceptions into JSON errors, the error handler if
 * its status is a failure, and last the access logger. Handlers run on pool threads, so the log
 * file is guarded by a mutex. stop() ends the accept loop and joins the background thread, if
 * there is one.
 */
#include "http_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <stdexcept>

#include "api_error.h"

namespace hornsnake::server {

namespace field = protocol::field;
using protocol::ErrorCode;
using nlohmann::json;

namespace {

void sendError(httplib::Response& res, ErrorCode code, const std::string& message) {
  res.status = protocol::httpStatus(code);
  res.set_content(errorBody(code, message), "application/json");
}

// Empty when the header is missing, has another scheme or holds nothing after the prefix. The
// prefix is matched with its exact case.
std::string bearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return {};
  return header.substr(prefix.size());
}

std::unique_ptr<httplib::Server> makeServer(const ServerConfig& config) {
  // True when just one of the two is set; serving plain HTTP then would hide a configuration
  // mistake.
  if (config.tlsCertificate.empty() != config.tlsKey.empty())
    throw std::runtime_error("TLS needs both a certificate and a key");
  if (!config.tlsCertificate.empty()) {
    auto server = std::make_unique<httplib::SSLServer>(config.tlsCertificate.c_str(), config.tlsKey.c_str());
    if (!server->is_valid())
      throw std::runtime_error("cannot load the TLS certificate " + config.tlsCertificate + " or its key");
    return server;
  }
  return std::make_unique<httplib::Server>();
}

// Set before routing and read by the logger. One pool thread carries a request through both, so
// requests served in parallel keep separate times.
thread_local std::chrono::steady_clock::time_point requestStart;

}  // namespace

// Members are built in the order the header declares them, and service_ is handed config_, *store_
// and geo_, so those must stay declared before it. An access log of "-" leaves log_ null, which
// turns logging off; an empty name means stderr.
HttpServer::HttpServer(const ServerConfig& config, Clock clock)
    : config_(config),
      store_(openStore(config.database)),
      geo_(config_),
      service_(config_, *store_, geo_, std::move(clock)),
      http_(makeServer(config_)) {
  if (config_.accessLog.empty()) {
    log_ = stderr;
  } else if (config_.accessLog != "-") {
    log_ = std::fopen(config_.accessLog.c_str(), "a");
    if (!log_) throw std::runtime_error("cannot open the access log " + config_.accessLog);
    ownLog_ = true;
  }
  routes();
  // A configured count of zero or less still gives one worker, as a pool without threads would
  // answer nothing.
  const int threads = std::max(1, config_.threads);
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Answers leave at once instead of waiting on the client's delayed acknowledgement.
  http_->set_tcp_nodelay(true);
  // Called on the new socket before it is bound. It keeps the descriptor for the listen() call
  // below, and SO_REUSEADDR lets a restarted server bind while old connections linger in
  // TIME_WAIT.
  http_->set_socket_options([this](int fd) {
    listenSocket_ = fd;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (config_.port == 0) {
    port_ = http_->bind_to_any_port(config_.listenAddress);
  } else if (http_->bind_to_port(config_.listenAddress, config_.port)) {
    port_ = config_.port;
  }
  // The library listens with a backlog of 5, which drops connections that arrive together;
  // listening again only widens the queue.
  if (port_ > 0 && listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
  // Covers both ways of binding: bind_to_any_port returns a negative number on failure, and a
  // failed bind_to_port leaves port_ at 0.
  if (port_ <= 0)
    throw std::runtime_error("cannot listen on " + config_.listenAddress + " port " +
                             std::to_string(config_.port));
}

// Requests still running may write to the log, so the server stops before the file closes. stderr
// is not owned and stays open.
HttpServer::~HttpServer() {
  stop();
  if (ownLog_) std::fclose(log_);
}

// The port is bound since construction, so clients that connect before this call wait in the
// queue.
void HttpServer::run() { http_->listen_after_bind(); }

void HttpServer::runInBackground() {
  thread_ = std::thread([this] { run(); });
  // stop() only reaches a server that has begun its accept loop.
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Can be called again, or after a plain run(): joinable() is false once the thread is joined or
// when none was started. It must not be called from the background thread, which cannot join
// itself.
void HttpServer::stop() {
  http_->stop();
  if (thread_.joinable()) thread_.join();
}

// The lock keeps lines from different workers whole, and the flush puts each line in the file at
// once.
void HttpServer::logAccess(const std::string& line) {
  if (!log_) return;
  std::lock_guard lock(logMutex_);
  std::fputs(line.c_str(), log_);
  std::fflush(log_);
}

void HttpServer::routes() {
  using Handler = std::function<json(const httplib::Request&)>;
  // Turns a function that returns JSON into a route handler. ApiError carries its own code and
  // text to the client; other exceptions get a fixed text, so internal details stay out of the
  // answer. std::exception must come last, or it would catch the others. dump() is inside the try
  // because it throws on strings that are not UTF-8.
  auto wrap = [](Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
      try {
        res.set_content(handler(req).dump(), "application/json");
      } catch (const ApiError& e) {
        sendError(res, e.code, e.what());
      } catch (const StoreError&) {
        sendError(res, ErrorCode::ServiceUnavailable, "the storage is not available; try again");
      } catch (const std::exception&) {
        sendError(res, ErrorCode::ServiceUnavailable, "the request failed; try again");
      }
    };
  };
  auto clientAddress = [this](const httplib::Request& req) {
    return Geo::clientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"),
                              config_.trustedProxies);
  };
  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    sendError(res, ErrorCode::MethodNotAllowed, "this path does not take that method");
  };

  // Registers GET beside POST, so a GET on such a path is told the method is wrong instead of that
  // the path is unknown.
  auto post = [&](std::string_view path, Handler handler) {
    http_->Post(std::string(path), wrap(std::move(handler)));
    http_->Get(std::string(path), notAllowed);
  };
  post(protocol::kRegisterPath, [this](const auto& req) { return service_.registerAccount(req.body); });
  post(protocol::kLoginPath, [this, clientAddress](const auto& req) {
    return service_.login(req.body, clientAddress(req));
  });
  post(protocol::kDisplayNamePath, [this](const auto& req) {
    return service_.updateDisplayName(bearerToken(req), req.body);
  });
  post(protocol::kUserDataPath, [this](const auto& req) {
    return service_.updateUserData(bearerToken(req), req.body);
  });
  post(protocol::kStatisticsPath, [this](const auto& req) {
    return service_.updateStatistics(bearerToken(req), req.body);
  });
  // The group takes exactly one path segment, which the handler reads as matches[1].
  http_->Get(std::string(protocol::kPlayersPrefix) + "([^/]+)" + std::string(protocol::kProfileSuffix),
             wrap([this](const httplib::Request& req) {
               return service_.profile(bearerToken(req), req.matches[1]);
             }));
  http_->Get(std::string(protocol::kLeaderboardsPrefix) + "([^/]+)", wrap([this](const httplib::Request& req) {
               return service_.leaderboard(bearerToken(req), req.matches[1],
                                           req.get_param_value(field::kStart),
                                           req.get_param_value(field::kMax));
             }));
  // A StoreError from the lookup reaches wrap and becomes ServiceUnavailable, so a probe sees a
  // storage failure.
  http_->Get(std::string(protocol::kHealthPath), wrap([this](const httplib::Request&) {
               store_->findSession("");  // answers only while the storage does
               return json{{field::kStatus, "ok"}};
             }));

  http_->set_payload_max_length(config_.maxBodyBytes);
  http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Runs for every failure status, including those sendError has set; a body already present is
  // kept. What remains are the library's own refusals, such as 413 for a body above maxBodyBytes.
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413)
      sendError(res, ErrorCode::RequestTooLarge, "the request body is too large");
    else if (res.status == 404)
      sendError(res, ErrorCode::NotFound, "no such request");
    else
      sendError(res, ErrorCode::InvalidRequest, "the request could not be read");
  });
  // No query, header or body goes to the log: tokens, passwords and e-mails stay out.
  http_->set_logger([this, clientAddress](const httplib::Request& req, const httplib::Response& res) {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - requestStart)
                      .count();
    // The path is the client's text: it is cut to fit the line buffer, and control characters
    // become '?', so a newline in it cannot begin a false log entry.
    std::string path = req.path.substr(0, 200);
    for (char& c : path)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %s %d %zu %lldus\n", clientAddress(req).c_str(),
                  req.method.c_str(), path.c_str(), res.status, res.body.size(),
                  static_cast<long long>(micros));
    logAccess(line);
  });
}

}  // namespace hornsnake::server
