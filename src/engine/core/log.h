#pragma once
// Engine log: console plus an in-memory ring that tests read.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // The most recent entries, oldest first.
    static std::vector<LogEntry> entries();
    static bool contains(std::string_view fragment);
    static size_t count(std::string_view exactText);
    static void clear();
    static void setConsole(bool enabled);
    static void setRingCapacity(size_t capacity);

private:
    static std::mutex& mutex();
};

}  // namespace engine
