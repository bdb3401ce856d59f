/*
 * Reads a whole file in binary mode through a string stream and turns each failure it detects into
 * an empty optional with a reason.
 */
#include "engine/core/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> readFile(const std::string& path, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why != nullptr) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    // A folder opens like a file here and reads as empty.
    if (std::filesystem::is_directory(path, ec)) return fail("it is a folder");
    // Cleared first, so a nonzero value after the open stems from this attempt, not from an
    // earlier call.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(errno != 0 ? std::strerror(errno) : "cannot open");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return fail("read error");
    return ss.str();
}

}  // namespace engine
