/*
 * Turns the command line into an Options value, driven by one table that also produces the help
 * text. parseOptions looks each argument up in the table, takes the following argument when the
 * entry wants a value, and lets the entry's apply function check and store it. The first problem
 * ends the parse with a message; rules that involve two options are checked after the loop, once
 * their order no longer matters. A new option needs a table entry and a field in Options.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "engine/core/settings.h"
#include "engine/locale/localization.h"

namespace app {
namespace {

// Accepts a number only if it uses up the whole text: "12x" stops at the x and fails, and so do a
// leading space or plus sign and a value too large for T. With an unsigned T a minus sign fails
// too.
template <class T>
bool parseInt(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Frames are counted in a signed 64-bit number; longer runs are refused rather than wrapped.
constexpr double kMaxSeconds = 1e15;
// Limits for each side of --window, both inclusive; the help and error texts repeat the numbers by
// hand, so change them together.
constexpr int kMinWindowSide = 320, kMaxWindowSide = 7680;

// One command-line option. `apply` gets the value (empty for a flag) and returns the
// problem with it, or nothing.
struct OptionSpec {
    const char* name;
    const char* value;  // placeholder in the usage text; null for a flag
    const char* help;
    // The returned text continues a sentence that parseOptions begins with the option's name, as
    // in "--dump needs a file, not an empty text". That is why the messages start with a verb.
    std::function<std::string(Options&, const std::string&)> apply;
};

// Shared by the options that take a path. Only emptiness is checked here; whether the file or
// folder can be used shows when it is opened.
std::string setText(std::string& field, const std::string& v, const char* what) {
    if (v.empty()) return std::string("needs ") + what + ", not an empty text";
    field = v;
    return {};
}

const std::vector<OptionSpec>& optionTable() {
    // Built once on first use and kept until the program ends, so the pointers findOption hands
    // out stay valid.
    static const std::vector<OptionSpec> table = {
        {"--headless", nullptr, "run without a window, as fast as possible",
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--seconds", "S", "stop after S seconds of game time",
         [](Options& o, const std::string& v) {
             double d = 0;
             // At the limit, 1e15 seconds times 60 frames is 6e16, well below the signed 64-bit
             // maximum of about 9.2e18.
             if (!engine::parseNumber(v, d) || d < 0 || d > kMaxSeconds)
                 return "needs a decimal number of seconds from 0 to 1e15, not '" + v + "'";
             o.seconds = d;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames (1/60 s each)\n"
                          "                      (headless runs stop after 10 seconds when neither is given)",
         [](Options& o, const std::string& v) {
             long long n = 0;
             // The sign is tested separately because the type is signed: "-5" parses well and is
             // then refused.
             if (!parseInt(v, n) || n < 0) return "needs a whole number >= 0, not '" + v + "'";
             o.frames = n;
             return std::string();
         }},
        {"--seed", "N", "seed of the game's random draws (default: from the clock)",
         [](Options& o, const std::string& v) {
             uint64_t n = 0;
             if (!parseInt(v, n)) return "needs a whole number >= 0, not '" + v + "'";
             o.seed = n;
             return std::string();
         }},
        {"--data-dir", "DIR", "folder of the player's profile (default: the user data folder)",
         [](Options& o, const std::string& v) { return setText(o.dataDir, v, "a folder"); }},
        {"--settings", "FILE", "settings file (see settings.example)",
         [](Options& o, const std::string& v) { return setText(o.settingsFile, v, "a file"); }},
        {"--script", "FILE", "timed input: '<seconds> down|drag <x> <y> [finger]', '<seconds> up [<x> <y> [finger]]',\n"
                             "                      '<seconds> key|hold|release <name>', '<seconds> stick <x> <y>',\n"
                             "                      '<seconds> text <text>', '<seconds> click <object path>',\n"
                             "                      '<seconds> type <object path> <text>', '<seconds> dump <file>'",
         [](Options& o, const std::string& v) { return setText(o.scriptFile, v, "a file"); }},
        {"--record", "FILE", "write what is played in the window as a script for --script",
         [](Options& o, const std::string& v) { return setText(o.recordFile, v, "a file"); }},
        {"--dump", "FILE", "write the final state as JSON",
         [](Options& o, const std::string& v) { return setText(o.dumpFile, v, "a file"); }},
        {"--screenshot", "FILE", "render the last frame offscreen into a PNG",
         [](Options& o, const std::string& v) { return setText(o.screenshotFile, v, "a file"); }},
        {"--window", "WxH", "pixel size of the window and of headless screenshots (default 1280x720)",
         [](Options& o, const std::string& v) {
             const size_t x = v.find('x');
             int w = 0, h = 0;
             // The test for a missing x must come first: npos + 1 wraps to 0, so "800" would
             // otherwise be read as both width and height. "800x600" splits at index 3 into 800
             // and 600, while "800x600x2" leaves "600x2" as the height, which parseInt refuses.
             if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                 w < kMinWindowSide || w > kMaxWindowSide || h < kMinWindowSide || h > kMaxWindowSide)
                 return "needs WIDTHxHEIGHT with each from 320 to 7680, not '" + v + "'";
             o.windowWidth = w;
             o.windowHeight = h;
             return std::string();
         }},
        {"--start", "MODE", "play quick, br or tournament again and again, through every screen",
         [](Options& o, const std::string& v) {
             if (v != "quick" && v != "br" && v != "tournament")
                 return "knows 'quick', 'br' and 'tournament', not '" + v + "'";
             o.start = v;
             return std::string();
         }},
        {"--lang", "NAME", "interface language: English, German, Russian, Japanese,\n"
                           "                      Korean, Spanish, Turkish or Portuguese",
         [](Options& o, const std::string& v) {
             if (!engine::Localization::isLanguage(v))
                 return "knows English, German, Russian, Japanese, Korean, Spanish, Turkish and Portuguese, not '" +
                        v + "'";
             o.lang = v;
             return std::string();
         }},
        {"--autoplay", nullptr, "a built-in pilot steers the player's snake",
         [](Options& o, const std::string&) {
             o.autoplay = true;
             return std::string();
         }},
        {"--ads", "watch|close", "--start takes the advertised choices; headless, advertisements\n"
                                 "                      are watched to their end or closed at once",
         [](Options& o, const std::string& v) {
             if (v != "watch" && v != "close") return "knows only 'watch' and 'close', not '" + v + "'";
             o.ads = v;
             return std::string();
         }},
        {"--help", nullptr, "this text",
         [](Options& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
    };
    return table;
}

// Names must match exactly, so "--seed=5" is an unknown option; the value has to be an argument of
// its own.
const OptionSpec* findOption(const std::string& name) {
    for (const auto& spec : optionTable())
        if (name == spec.name) return &spec;
    return nullptr;
}
}  // namespace

std::string usage() {
    std::string out = "Usage: hornsnake [options]\n";
    for (const auto& spec : optionTable()) {
        std::string left = std::string("  ") + spec.name + (spec.value ? std::string(" ") + spec.value : "");
        // Help texts start at column 22, the same indent that the continuation lines in the table
        // carry as spaces. "  --seed N" has 10 characters and gets 12 spaces; a left part of 22 or
        // more gets a single space instead.
        if (left.size() < 22) left.resize(22, ' ');
        else left += ' ';
        out += left + spec.help + "\n";
    }
    return out;
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        // The conditional yields a temporary string that the reference keeps alive for this pass,
        // so the messages below still name the option after i has moved on to its value.
        const std::string& a = args[i] == "-h" ? std::string("--help") : args[i];
        const OptionSpec* spec = findOption(a);
        if (!spec) {
            r.error = "unknown option '" + args[i] + "'";
            return r;
        }
        std::string v;
        if (spec->value) {
            // An argument that begins with two dashes counts as the next option, so "--dump
            // --headless" reports a missing value. A single dash passes, which lets "--frames -5"
            // reach its own range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = a + " needs a value";
                return r;
            }
            // Stepping i here keeps the loop from reading the value as an option.
            v = args[++i];
        }
        // Values are stored straight into the result, so a repeated option overwrites the earlier
        // one: "--seed 1 --seed 2" leaves 2.
        std::string problem = spec->apply(r.options, v);
        if (!problem.empty()) {
            r.error = a + " " + problem;
            return r;
        }
    }
    // Tests whether the options were given, not their values, so "--seconds 0" counts too.
    if (r.options.seconds && r.options.frames) r.error = "give --seconds or --frames, not both";
    // When both of these checks fail, this message replaces the one before.
    if (r.options.headless && !r.options.recordFile.empty())
        r.error = "--record writes a window session; it does not go with --headless";
    return r;
}

}  // namespace app
