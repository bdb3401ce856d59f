#include "app/options.h"

#include <charconv>
#include <cmath>

#include "engine/core/settings.h"
#include "engine/locale/localization.h"

namespace app {
namespace {

template <class T>
bool parseInt(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string usage() {
    return "Usage: hornsnake [options]\n"
           "  --headless          run without a window, as fast as possible\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --frames N          stop after N frames (1/60 s each)\n"
           "                      (headless runs stop after 10 seconds when neither is given)\n"
           "  --seed N            seed of the game's random draws (default: from the clock)\n"
           "  --data-dir DIR      folder of the player's profile (default: the user data folder)\n"
           "  --settings FILE     settings file (see settings.example)\n"
           "  --script FILE       timed input: '<seconds> down|drag <x> <y>', '<seconds> up',\n"
           "                      '<seconds> key <name>', '<seconds> click <object path>',\n"
           "                      '<seconds> type <object path> <text>', '<seconds> dump <file>'\n"
           "  --dump FILE         write the final state as JSON\n"
           "  --screenshot FILE   render the last frame offscreen into a PNG\n"
           "  --start quick       play quick matches one after another\n"
           "  --autoplay          a built-in pilot steers the player's snake\n"
           "  --lang NAME         interface language: English, German, Russian, Japanese,\n"
           "                      Korean, Spanish, Turkish or Portuguese\n"
           "  --help              this text\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto value = [&](size_t& i, std::string& out) -> bool {
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            r.error = args[i] + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seconds") {
            if (!value(i, v)) return r;
            double d = 0;
            if (!engine::parseNumber(v, d) || d < 0) {
                r.error = "--seconds needs a number of seconds >= 0, not '" + v + "'";
                return r;
            }
            o.seconds = d;
        } else if (a == "--frames") {
            if (!value(i, v)) return r;
            long long n = 0;
            if (!parseInt(v, n) || n < 0) {
                r.error = "--frames needs a whole number >= 0, not '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(i, v)) return r;
            uint64_t n = 0;
            if (!parseInt(v, n)) {
                r.error = "--seed needs a whole number >= 0, not '" + v + "'";
                return r;
            }
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(i, o.dataDir)) return r;
        } else if (a == "--settings") {
            if (!value(i, o.settingsFile)) return r;
        } else if (a == "--script") {
            if (!value(i, o.scriptFile)) return r;
        } else if (a == "--dump") {
            if (!value(i, o.dumpFile)) return r;
        } else if (a == "--screenshot") {
            if (!value(i, o.screenshotFile)) return r;
        } else if (a == "--start") {
            if (!value(i, v)) return r;
            if (v != "quick") {
                r.error = "--start knows only 'quick', not '" + v + "'";
                return r;
            }
            o.start = v;
        } else if (a == "--lang") {
            if (!value(i, v)) return r;
            if (!engine::Localization::isLanguage(v)) {
                r.error = "--lang knows English, German, Russian, Japanese, Korean, Spanish, Turkish and "
                          "Portuguese, not '" + v + "'";
                return r;
            }
            o.lang = v;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    if (o.seconds && o.frames) r.error = "give --seconds or --frames, not both";
    return r;
}

}  // namespace app
