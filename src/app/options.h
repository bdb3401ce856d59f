#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string settingsFile;
    std::string scriptFile;
    std::string recordFile;  // the window session, written as a script
    std::string dumpFile;
    std::string screenshotFile;
    // Pixel size of the window and of headless screenshots; 0 by 0 keeps each one's default.
    int windowWidth = 0, windowHeight = 0;
    std::string start;  // "quick", "br" or "tournament": play that mode again and again
    std::string lang;   // interface language at start; empty: the "language" setting
    bool autoplay = false;
    std::string ads;  // "watch" or "close": what a run without a player does with advertisements
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
