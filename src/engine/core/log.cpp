/*
 * Sends each entry to the console, if that is on, and to a bounded queue that the queries scan
 * from the oldest entry. One mutex guards the queue and both settings.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {
std::deque<LogEntry> g_ring;
size_t g_capacity = 4096;
bool g_console = true;
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

// The mutex is not recursive: code that holds it must not call another Log function that locks it,
// or the thread would block itself.
std::mutex& Log::mutex() {
    static std::mutex m;
    return m;
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex());
    if (g_console) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        std::fprintf(level == LogLevel::Info ? stdout : stderr, "%s%.*s\n", prefix(level),
                     static_cast<int>(text.size()), text.data());
    }
    g_ring.push_back({level, std::string(text)});
    while (g_ring.size() > g_capacity) g_ring.pop_front();
}

std::vector<LogEntry> Log::entries() {
    std::lock_guard lock(mutex());
    return {g_ring.begin(), g_ring.end()};
}

bool Log::contains(std::string_view fragment) {
    std::lock_guard lock(mutex());
    for (const auto& e : g_ring)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::count(std::string_view exactText) {
    std::lock_guard lock(mutex());
    size_t n = 0;
    for (const auto& e : g_ring)
        if (e.text == exactText) ++n;
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex());
    g_ring.clear();
}

void Log::setConsole(bool enabled) {
    std::lock_guard lock(mutex());
    g_console = enabled;
}

void Log::setRingCapacity(size_t capacity) {
    std::lock_guard lock(mutex());
    // Zero becomes 1, so the newest entry survives the trimming in write().
    g_capacity = capacity == 0 ? 1 : capacity;
    while (g_ring.size() > g_capacity) g_ring.pop_front();
}

}  // namespace engine
