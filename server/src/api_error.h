#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "hornsnake/server/protocol.h"

namespace hornsnake::server {

// A refusal that goes back to the client as {"error", "message"}.
struct ApiError : std::runtime_error {
  ApiError(protocol::ErrorCode code, const std::string& message)
      : std::runtime_error(message), code(code) {}
  protocol::ErrorCode code;
};

// {"error", "message"}; a message quoting client bytes that are not UTF-8 gets U+FFFD for them.
inline std::string errorBody(protocol::ErrorCode code, const std::string& message) {
  nlohmann::json body = {{protocol::field::kError, std::string(protocol::errorCodeName(code))},
                         {protocol::field::kMessage, message}};
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace hornsnake::server
