#pragma once
// The game backend over HTTP and JSON (libcurl through the engine's web client). Results are
// handled when the engine polls the web client at the start of a frame.
#include <memory>
#include <string>

#include "engine/online/game_backend.h"

namespace engine::online {

// baseUrl: "http://127.0.0.1:PORT" or a studio's https address; empty: every request fails.
std::unique_ptr<GameBackend> makeHttpGameBackend(const std::string& baseUrl, float timeoutSeconds = 10.0f);

}  // namespace engine::online
