/*
 * Writes the input of a window session as a script, and reads back the seed and frame count such a
 * script names. open writes the seed line, capture adds the input pending for each step, and close
 * adds the frame count and reports whether the writing worked. The reading half relies on those
 * two comment lines standing first and last, so their wording must match on both sides.
 */
#include "app/recorder.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/world.h"

namespace app {
namespace {
// Floats as 9 significant digits: read back, they are the same float.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Typed text with '%', '#', line breaks and spaces at either end written as %XX, so that the
// line reads back as it was typed.
std::string escapeText(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        // Unsigned, because bytes of non-ASCII text could be negative as plain char and would then
        // pass the test for control characters; this way UTF-8 goes through unchanged.
        const unsigned char c = static_cast<unsigned char>(t[i]);
        const bool edge = (i == 0 || i + 1 == t.size()) && (c == ' ' || c == '\t');
        if (c == '%' || c == '#' || c < 0x20 || c == 0x7f || edge) {
            // Room for the percent sign, two hex digits and the terminating zero: a space at the
            // end becomes %20.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// A whole decimal number after a prefix, and nothing else.
template <class T>
bool numberAfter(const std::string& line, const std::string& prefix, T& out) {
    // rfind with position 0 can match only at the start of the line.
    if (line.rfind(prefix, 0) != 0) return false;
    const char* b = line.data() + prefix.size();
    const char* e = line.data() + line.size();
    while (e > b && (e[-1] == '\r' || e[-1] == ' ')) --e;
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && p != b;
}
}  // namespace

bool InputRecorder::open(const std::string& path, uint64_t seed, std::string& error) {
    _path = path;
    _out.open(path, std::ios::out | std::ios::trunc);
    if (!_out) {
        error = "cannot write the recording " + path;
        return false;
    }
    // Has to stay the first line, the only one where readRecordedRun looks for a seed.
    _out << "# hornsnake recording, seed " << seed << "\n";
    return true;
}

void InputRecorder::capture(const engine::World& world) {
    if (!_out.is_open()) return;
    // The middle of the frame about to run: a replay applies it in that very frame.
    char at[32];
    // Frame 90 gives 90.5 / 60, written as 1.5083, which is 90.498 frames when read back. Rounding
    // to four decimals shifts the time by at most 0.003 frames, so the half-frame margin keeps it
    // in the same frame.
    std::snprintf(at, sizeof at, "%.4f", (double(world.frameCount()) + 0.5) / 60.0);
    for (const engine::PointerEvent& e : world.pendingPointers()) {
        const char* verb = e.phase == engine::PointerPhase::Down   ? "down"
                           : e.phase == engine::PointerPhase::Drag ? "drag"
                                                                   : "up";
        _out << at << ' ' << verb << ' ' << num(e.position.x) << ' ' << num(e.position.y);
        // Finger 0 is left out, as the script format makes that field optional.
        if (e.finger != 0) _out << ' ' << e.finger;
        _out << '\n';
    }
    for (const auto& [key, down] : world.pendingHolds()) _out << at << (down ? " hold " : " release ") << key << '\n';
    for (const std::string& key : world.pendingKeys()) _out << at << " key " << key << '\n';
    if (const auto& s = world.pendingStick()) _out << at << " stick " << num(s->x) << ' ' << num(s->y) << '\n';
    if (!world.pendingText().empty()) _out << at << " text " << escapeText(world.pendingText()) << '\n';
}

bool InputRecorder::close(long long frames, std::string& error) {
    // Closing a recorder that was not opened counts as success, so callers need not check first.
    if (!_out.is_open()) return true;
    _out << "# frames " << frames << "\n";
    // Closing flushes what is still buffered, so a failed last write shows in the stream state
    // tested next.
    _out.close();
    if (!_out) {
        error = "cannot write the recording " + _path;
        return false;
    }
    return true;
}

std::optional<uint64_t> recordedSeed(const std::string& scriptFile) {
    if (scriptFile.empty()) return std::nullopt;
    const std::optional<std::string> text = engine::readFile(scriptFile, nullptr);
    // An unreadable file and a script without a seed line both give no seed, and main then draws
    // one from the clock.
    return text ? readRecordedRun(*text).seed : std::nullopt;
}

RecordedRun readRecordedRun(const std::string& scriptText) {
    RecordedRun run;
    std::istringstream in(scriptText);
    std::string line, last;
    bool first = true;
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            uint64_t seed = 0;
            if (numberAfter(line, "# hornsnake recording, seed ", seed)) run.seed = seed;
        }
        // Remembers the last line that is not empty, so blank lines at the end do not hide the
        // frame count.
        if (!line.empty()) last = line;
    }
    long long frames = 0;
    // A negative count is treated as absent, leaving run.frames unset.
    if (numberAfter(last, "# frames ", frames) && frames >= 0) run.frames = frames;
    return run;
}

}  // namespace app
