// A recording written from what the window handed the world, read back as a script: every
// frame of the replay takes in the very input of the recorded frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/recorder.h"
#include "app/script.h"
#include "engine/core/world.h"

using namespace app;
using engine::PointerPhase;
using engine::Vec2;

namespace {
// One frame's input as the world holds it before step(), copied by value so that frames of the
// recording can be compared with frames of a later, separate world.
struct Taken {
    std::vector<engine::PointerEvent> pointers;
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, bool>> holds;
    std::optional<Vec2> stick;
    std::string text;
};

// Reads the pending input without consuming it, so it can be called between feeding a frame and
// stepping it. Called after step(), it would no longer show what that frame was given.
Taken Pending(const engine::World& w) {
    Taken t{w.pendingPointers(),
            {w.pendingKeys().begin(), w.pendingKeys().end()},
            w.pendingHolds(),
            w.pendingStick(),
            w.pendingText()};
    // Keys are compared as a set: sorting both sides makes the order in which pendingKeys()
    // iterates irrelevant. Pointers and holds stay unsorted, so their order must survive the
    // replay.
    std::sort(t.keys.begin(), t.keys.end());
    return t;
}

void ExpectSame(const Taken& a, const Taken& b, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // A fatal check, because the loop below indexes b with a's size. It leaves only this helper;
    // the caller goes on to the next frame.
    ASSERT_EQ(a.pointers.size(), b.pointers.size());
    for (size_t i = 0; i < a.pointers.size(); ++i) {
        EXPECT_EQ(a.pointers[i].phase, b.pointers[i].phase);
        EXPECT_EQ(a.pointers[i].finger, b.pointers[i].finger);
        EXPECT_EQ(a.pointers[i].position, b.pointers[i].position);  // bit for bit
    }
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.holds, b.holds);
    EXPECT_EQ(a.stick, b.stick);
    EXPECT_EQ(a.text, b.text);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// Records twelve frames in one world and replays the file in a fresh one. Both loops look at the
// pending input at the same point, after it is supplied and before step(), so equal snapshots mean
// equal input for every step.
TEST(RecordReplay, EveryFrameTakesInWhatWasRecorded) {
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hs_record_" + std::to_string(getpid()) + ".txt")).string();
    // Odd floats, a second finger, several inputs in one frame, quiet frames between them.
    auto feed = [](engine::World& w, int frame) {
        switch (frame) {
        case 0:
            w.pushPointer({PointerPhase::Down, 0, {123.456789f, 1079.999f}});
            w.holdKey("Left", true);
            w.pressKey("Left");
            break;
        case 3:
            w.pushPointer({PointerPhase::Drag, 0, {0.1f, 1.0f / 3.0f}});
            w.pushPointer({PointerPhase::Down, 2, {1900.5f, 20.25f}});
            w.setStick({0.123f, -0.999f});
            break;
        case 4:
            w.pushPointer({PointerPhase::Up, 0, {0.1f, 0.3f}});
            w.holdKey("Left", false);
            w.holdKey("Pad A", true);
            w.pressKey("Pad A");
            w.pressKey("Space");
            // The leading space, the inner '#' and the trailing tab must all come back, though '#'
            // also opens the header and trailer lines of the file.
            w.typeText(" Ada #1 at 50%\t");
            break;
        case 7:
            w.typeText(" ");  // a key held down types on and on
            break;
        case 9:
            w.pushPointer({PointerPhase::Up, 2, {1900.5f, 20.25f}});
            w.setStick({0, 0});
            break;
        default:
            break;
        }
    };
    // The last input comes in frame 9, so frames 10 and 11 are quiet. The trailer must still say
    // 12, the length of the run and not the frame of the last input.
    constexpr int kFrames = 12;
    std::vector<Taken> recorded;
    {
        engine::World w;
        InputRecorder rec;
        std::string error;
        ASSERT_TRUE(rec.open(path, 987654321, error)) << error;
        for (int f = 0; f < kFrames; ++f) {
            feed(w, f);
            recorded.push_back(Pending(w));
            // Capture has to come before step(), while the frame's input is still pending.
            rec.capture(w);
            w.step();
        }
        ASSERT_TRUE(rec.close(w.frameCount(), error)) << error;
    }
    const std::string text = ReadAll(path);
    std::filesystem::remove(path);
    RecordedRun run = readRecordedRun(text);
    EXPECT_EQ(run.seed, std::optional<uint64_t>(987654321));
    EXPECT_EQ(run.frames, std::optional<long long>(kFrames));

    Script script;
    std::string error;
    ASSERT_TRUE(parseScript(text, "rec", script, error)) << error;
    engine::World w;
    ScriptRunner runner(script, "rec");
    std::vector<std::string> dumps;
    for (int f = 0; f < kFrames; ++f) {
        // The script is asked for the time at the end of the coming step: 1/60 s for the first
        // frame, 12/60 = 0.2 s for the last.
        ASSERT_TRUE(runner.apply(w, double(w.frameCount() + 1) / 60.0, error, dumps)) << error;
        ExpectSame(recorded[size_t(f)], Pending(w), f);
        w.step();
    }
    EXPECT_TRUE(runner.finished());
    // What was held is still held in the replay.
    EXPECT_TRUE(w.keyHeld("Pad A"));
    // "Left" went down in frame 0 and up in frame 4, while "Pad A" went down in frame 4 and was
    // not released.
    EXPECT_FALSE(w.keyHeld("Left"));
}

// The seed counts only in a first line with a plain number, the frame count only in a last line
// with a non-negative one. Each is judged alone: a trailer followed by "1 key M" loses the frames
// but keeps seed 1. Windows line ends are accepted, and empty text gives neither value.
TEST(RecordReplay, OnlyAWellFormedHeaderAndTrailerNameTheRun) {
    struct Case {
        std::string text;
        std::optional<uint64_t> seed;
        std::optional<long long> frames;
    } cases[] = {
        {"# hornsnake recording, seed 42\n1 key M\n# frames 600\n", 42, 600},
        {"# hornsnake recording, seed 42\r\n# frames 7\r\n", 42, 7},
        {"# hornsnake recording, seed 4x2\n# frames -5\n", std::nullopt, std::nullopt},
        {"1 key M\n# hornsnake recording, seed 42\n", std::nullopt, std::nullopt},
        {"# hornsnake recording, seed 1\n# frames 9\n1 key M\n", 1, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordedRun r = readRecordedRun(c.text);
        EXPECT_EQ(r.seed, c.seed) << c.text;
        EXPECT_EQ(r.frames, c.frames) << c.text;
    }
}

TEST(RecordReplay, AnUnwritableFileIsReported) {
    InputRecorder rec;
    std::string error;
    EXPECT_FALSE(rec.open("/nonexistent-dir/rec.txt", 1, error));
    // The message has to name the path, so that the user can tell which file failed.
    EXPECT_NE(error.find("/nonexistent-dir/rec.txt"), std::string::npos);
}
