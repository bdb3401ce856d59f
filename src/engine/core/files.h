#pragma once
#include <optional>
#include <string>

namespace engine {

// The whole file as bytes; nothing when it cannot be read (missing, a folder, no access),
// with the reason in `why` when given.
std::optional<std::string> readFile(const std::string& path, std::string* why = nullptr);

}  // namespace engine
