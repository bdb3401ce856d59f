/*
 * Reads a line-based input script into a time-ordered list of actions and plays that list into a
 * running world. parseScript checks each line on its own, stops at the first bad one and sorts the
 * accepted actions by time. ScriptRunner::apply is then called with growing frame end times and
 * moves a cursor through the list, so one call handles just the actions that have come due. Raw
 * pointer, key, stick and text input goes to the world, while clicks and field typing look up an
 * object by path and can fail. Both halves report errors with the script's origin and line number.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/settings.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    // A blank string has no first character to keep, and leaving here keeps npos out of the length
    // sum below.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}


// %XX escapes (a recorded text keeps its spaces, '#' and '%' that way); false on a broken one.
bool unescapeText(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        // A '%' needs two characters after it: in "%2" at the end, i + 2 equals the size, so the
        // text is refused before reading past it.
        if (i + 2 >= in.size() || hex(in[i + 1]) < 0 || hex(in[i + 2]) < 0) return false;
        // "%23" gives 2 * 16 + 3 = 35, the code of '#'.
        out += char(hex(in[i + 1]) * 16 + hex(in[i + 2]));
        i += 2;
    }
    return true;
}

// Everything after the first n whitespace-separated words.
std::string restAfter(const std::string& line, int n) {
    // The index stops on the blank after the n-th word, so blanks inside the remainder survive:
    // "1.5 click Menu/Play Button" with n = 2 yields "Menu/Play Button". Fewer than n words, or
    // nothing after them, yields an empty string, which most callers report as a missing argument.
    size_t i = 0;
    for (int w = 0; w < n; ++w) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) return "";
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos) return "";
    }
    return trim(line.substr(i));
}
}  // namespace

// On failure, out keeps the actions read before the bad line, still unsorted, so a caller should
// use it only after a true result.
bool parseScript(const std::string& text, const std::string& origin, Script& out, std::string& error) {
    std::istringstream in(engine::utf8::sanitize(text));
    std::string raw;
    int lineNo = 0;
    out.actions.clear();
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // The cut comes before any unescaping, so a '#' wanted in typed text has to be written as
        // %23.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        // Returns false so that a bad line can set the error and leave the parser in one
        // statement.
        auto fail = [&](const std::string& why) {
            error = origin + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::istringstream words(line);
        std::string secs, verb;
        words >> secs >> verb;
        ScriptAction a;
        a.line = lineNo;
        if (!engine::parseNumber(secs, a.seconds) || a.seconds < 0) return fail("bad time '" + secs + "'");
        if (verb == "down" || verb == "drag" || verb == "up" || verb == "stick") {
            // down|drag x y [finger], up [x y [finger]], stick x y
            std::string xs, ys, fs, extra;
            words >> xs >> ys >> fs >> extra;
            double x = 0, y = 0, finger = 0;
            // Only "up" may leave out its coordinates; the position then stays at 0, 0.
            if (!(verb == "up" && xs.empty()) &&
                (!engine::parseNumber(xs, x) || !engine::parseNumber(ys, y)))
                return fail("bad coordinates for " + verb);
            // The range test stands before the cast because converting a double too large for int
            // is undefined. The last test refuses fractions: 2.5 becomes 2, which differs. A stick
            // takes no finger, so a third value there is an error.
            if (!fs.empty() && (verb == "stick" || !engine::parseNumber(fs, finger) || finger < 0 ||
                                finger > 64 || finger != double(int(finger))))
                return fail("unexpected '" + fs + "' after the coordinates");
            if (!extra.empty()) return fail("unexpected '" + extra + "' after the finger");
            a.kind = verb == "down"   ? ScriptAction::Kind::Down
                     : verb == "drag" ? ScriptAction::Kind::Drag
                     : verb == "up"   ? ScriptAction::Kind::Up
                                      : ScriptAction::Kind::Stick;
            a.position = {float(x), float(y)};
            a.finger = int(finger);
        } else if (verb == "hold" || verb == "release") {
            a.kind = verb == "hold" ? ScriptAction::Kind::Hold : ScriptAction::Kind::Release;
            a.arg = restAfter(line, 2);
            if (a.arg.empty()) return fail("'" + verb + "' needs a key name");
        } else if (verb == "text") {
            a.kind = ScriptAction::Kind::Text;
            const std::string raw = restAfter(line, 2);
            if (raw.empty()) return fail("'text' needs the typed text");
            // Unescaping follows trimming, so a leading or trailing space written as %20 is kept.
            if (!unescapeText(raw, a.text)) return fail("bad %-escape in '" + raw + "'");
            // Escapes can spell bytes that are no text at all (a lone %C5).
            if (!engine::utf8::isValid(a.text)) return fail("'" + raw + "' is not UTF-8 text once unescaped");
        } else if (verb == "key") {
            a.kind = ScriptAction::Kind::Key;
            a.arg = restAfter(line, 2);
            if (a.arg.empty()) return fail("'key' needs a key name");
        } else if (verb == "click") {
            a.kind = ScriptAction::Kind::Click;
            a.arg = restAfter(line, 2);
            if (a.arg.empty()) return fail("'click' needs an object path");
        } else if (verb == "type") {
            a.kind = ScriptAction::Kind::Type;
            std::string path;
            // The path ends at the first blank, since the text follows it; a path with spaces
            // works for "click" but not here.
            words >> path;
            if (path.empty()) return fail("'type' needs an object path and a text");
            a.arg = path;
            // Taken as written, with no %-escapes, and it may be empty.
            a.text = restAfter(line, 3);
        } else if (verb == "dump") {
            a.kind = ScriptAction::Kind::Dump;
            a.arg = restAfter(line, 2);
            if (a.arg.empty()) return fail("'dump' needs a file name");
        } else if (verb.empty()) {
            return fail("missing action");
        } else {
            return fail("unknown action '" + verb + "'");
        }
        out.actions.push_back(std::move(a));
    }
    // The runner stops at the first action that is not due yet, so it relies on this order.
    // Stability keeps a "down" ahead of an "up" written after it for the same second.
    std::stable_sort(out.actions.begin(), out.actions.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.seconds < b.seconds; });
    return true;
}

bool ScriptRunner::apply(engine::World& world, double frameEnd, std::string& error,
                         std::vector<std::string>& dumpsDue) {
    using K = ScriptAction::Kind;
    // The small tolerance absorbs rounding in summed frame times: an action at 0.1 still runs in a
    // frame whose end came out as 0.09999999999.
    while (_next < _script.actions.size() && _script.actions[_next].seconds <= frameEnd + 1e-9) {
        // The cursor moves on before the action runs, so a failed action counts as used and
        // another call would continue with the one after it.
        const ScriptAction& a = _script.actions[_next++];
        auto fail = [&](const std::string& why) {
            error = _origin + ":" + std::to_string(a.line) + ": " + why;
            return false;
        };
        switch (a.kind) {
            case K::Down: world.pushPointer({engine::PointerPhase::Down, a.finger, a.position}); break;
            case K::Drag: world.pushPointer({engine::PointerPhase::Drag, a.finger, a.position}); break;
            case K::Up: world.pushPointer({engine::PointerPhase::Up, a.finger, a.position}); break;
            case K::Key: world.pressKey(a.arg); break;
            case K::Hold: world.holdKey(a.arg, true); break;
            case K::Release: world.holdKey(a.arg, false); break;
            case K::Stick: world.setStick(a.position); break;
            case K::Text: world.typeText(a.text); break;
            // Only the file name is queued here; the caller does the writing once apply returns.
            case K::Dump: dumpsDue.push_back(a.arg); break;
            case K::Click: {
                engine::GameObject* o = world.find(a.arg);
                if (!o) return fail("no object at '" + a.arg + "'");
                // A button takes precedence when an object carries both controls; the toggle is
                // looked up only without one.
                if (auto* b = o->GetComponent<engine::ui::Button>()) {
                    if (!b->press()) return fail("'" + a.arg + "' is hidden or not interactable");
                } else if (auto* t = o->GetComponent<engine::ui::Toggle>()) {
                    if (!t->press()) return fail("'" + a.arg + "' is hidden or not interactable");
                } else {
                    return fail("'" + a.arg + "' is neither a button nor a toggle");
                }
                break;
            }
            case K::Type: {
                engine::GameObject* o = world.find(a.arg);
                if (!o) return fail("no object at '" + a.arg + "'");
                auto* f = o->GetComponent<engine::ui::InputField>();
                if (!f) return fail("'" + a.arg + "' is not a text field");
                if (!f->typeAndEnd(a.text)) return fail("'" + a.arg + "' is hidden or not interactable");
                break;
            }
        }
    }
    return true;
}

}  // namespace app
