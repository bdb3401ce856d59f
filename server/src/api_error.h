#pragma once

#include <stdexcept>
#include <string>

#include "hornsnake/server/protocol.h"

namespace hornsnake::server {

// A refusal that goes back to the client as {"error", "message"}.
struct ApiError : std::runtime_error {
  ApiError(protocol::ErrorCode code, const std::string& message)
      : std::runtime_error(message), code(code) {}
  protocol::ErrorCode code;
};

}  // namespace hornsnake::server
