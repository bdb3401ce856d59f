#pragma once
#include <optional>
#include <string>

namespace engine {

// The whole file as bytes; nothing when it cannot be opened.
std::optional<std::string> readFile(const std::string& path);

}  // namespace engine
