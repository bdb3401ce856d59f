#pragma once
// --record FILE: what the player does in the window (touches and clicks, keys pressed, held
// and let go, the pad's stick, typed text), each with the time of the frame that takes it in,
// written as a script that --script replays to the same state. The first line names the seed
// and the last the number of frames run; a replay without --seed and --frames/--seconds takes
// them from there.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app {

class InputRecorder {
public:
    bool open(const std::string& path, uint64_t seed, std::string& error);
    bool isOpen() const { return _out.is_open(); }
    // The input waiting for the next step; call before anything else (a script, the pilot)
    // adds to it.
    void capture(const engine::World& world);
    bool close(long long frames, std::string& error);

private:
    std::ofstream _out;
    std::string _path;
};

// The seed and frame count that a recording names ("# ... seed N" on its first line,
// "# frames N" on its last), when it names them.
struct RecordedRun {
    std::optional<uint64_t> seed;
    std::optional<long long> frames;
};
RecordedRun readRecordedRun(const std::string& scriptText);
// The seed named by the script file, if it is a recording (none for no file).
std::optional<uint64_t> recordedSeed(const std::string& scriptFile);

}  // namespace app
