/*
 * Answers how much memory the device has, preferring a usable setting over the installed callback.
 */
#include "engine/core/system_memory.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace engine {
namespace {
std::function<int()>& provider() {
    static std::function<int()> p;
    return p;
}
}  // namespace

int SystemMemory::megabytes() {
    std::string raw = Settings::get("device_memory_mb");
    if (!raw.empty()) {
        double v = 0;
        // The 1e9 cap keeps the cast within int; 0 is accepted as an answer, while 512.5 or -1
        // warns and falls through.
        if (parseNumber(raw, v) && v >= 0 && v <= 1e9 && v == std::floor(v)) return int(v);
        Log::warning("Setting device_memory_mb: \"" + raw + "\" is not a whole number of megabytes; asking the device");
    }
    return provider() ? provider()() : 0;
}

void SystemMemory::setProvider(std::function<int()> p) { provider() = std::move(p); }

}  // namespace engine
