// Command line and configuration file of hornsnake-server.
#pragma once

#include <string>
#include <vector>

#include "hornsnake/server/config.h"

namespace hornsnake::server {

struct Options {
  ServerConfig config;
  bool help = false;
  std::string error;  // set: the arguments were refused
};

Options parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace hornsnake::server
