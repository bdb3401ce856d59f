/*
 * Starts the server from the command line and runs it until SIGTERM or SIGINT. The main thread
 * serves in run() while a second thread waits for the signal and calls stop(), which makes run()
 * return. The exit code is 0 after help or a normal stop, 2 for bad options and 1 for a failure.
 */
#include <csignal>
#include <cstdio>
#include <thread>

#include "http_server.h"
#include "options.h"

using namespace hornsnake::server;

int main(int argc, char** argv) {
  Options options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "hornsnake-server: %s\n(try --help)\n", options.error.c_str());
    return 2;
  }
  // SIGTERM and SIGINT are taken by a waiting thread, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Must precede the server and its threads: they inherit the mask, so the signal is left for
  // sigwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise writing to a connection the client has closed could end the process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    HttpServer server(options.config);
    std::fprintf(stderr, "hornsnake-server: listening on %s port %d\n",
                 options.config.listenAddress.c_str(), server.port());
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      std::fprintf(stderr, "hornsnake-server: stopping\n");
      server.stop();
    });
    waiter.detach();
    server.run();
    std::fprintf(stderr, "hornsnake-server: stopped\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hornsnake-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
