// The developer shortcuts: Z pauses, Enter saves a screenshot with a descriptive name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/device/screen_capture.h"
#include "match/match_fixture.h"
#include "services/screenshot.h"

using namespace match_test;
namespace fs = std::filesystem;

namespace {

// A match world whose screenshots go to a temporary folder and are drawn off screen at 320x180.
// Tests press a key, let a frame run and read the result from the log and the folder.
struct ShortcutWorld : MatchWorld {
    fs::path dir = fs::temp_directory_path() / ("hs_shots_" + std::to_string(getpid()));
    ShortcutWorld() {
        // The name depends on the process id alone, so an earlier world of the same process may
        // have used this folder.
        fs::remove_all(dir);
        engine::ScreenCapture::setFolder((dir / "screenshots").string());
        // The capture function holds this world's address, which is why the destructor has to take
        // it out again.
        engine::ScreenCapture::setBackend({
            [this](const std::string& path, std::string& error) {
                return engine::sdl::renderToFile(*world, 320, 180, path, error);
            },
            [](int& w, int& h) {
                w = 320;
                h = 180;
            },
        });
        step(5);
    }
    ~ShortcutWorld() {
        // Comes first, while the world still exists: a backend left installed would point to a
        // destroyed object.
        engine::ScreenCapture::setBackend({});
        fs::remove_all(dir);
    }
    // A press is acted on in the next step, so the key's effect is visible when this returns.
    void key(const std::string& name) {
        world->pressKey(name);
        step();
    }
    // The names in the log's "saved" lines, in order.
    std::vector<std::string> saved() const {
        std::vector<std::string> names;
        // regex_match needs the whole line to fit, so a "not saved" line is not counted.
        std::regex line(R"(Screenshot (\S+) saved\.)");
        for (const auto& e : engine::Log::entries()) {
            std::smatch m;
            if (std::regex_match(e.text, m, line)) names.push_back(m[1]);
        }
        return names;
    }
};

// A JPEG starts with the bytes FF D8 FF. A file shorter than three bytes makes the read fail and
// gives false.
bool isJpeg(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    unsigned char magic[3] = {};
    f.read(reinterpret_cast<char*>(magic), 3);
    return f && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

TEST(ScreenshotName, CounterSizeAndSecond) {
    EXPECT_EQ(Screenshot::FileName(2, 1080, 1920, 7), "Screen2_1080x1920_7.jpg");
    EXPECT_EQ(Screenshot::FileName(13, 320, 180, 0), "Screen13_320x180_0.jpg");
}

TEST(ScreenshotShortcut, EnterSavesNumberedJpegsFromTwoOn) {
    ShortcutWorld m;
    m.key("Return");
    m.key("Return");
    std::vector<std::string> names = m.saved();
    ASSERT_EQ(names.size(), 2u);
    // The last number is a second from 0 to 59, written without a leading zero.
    std::regex form(R"(Screen(\d+)_320x180_(\d|[1-5]\d)\.jpg)");
    for (size_t i = 0; i < names.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(names[i], match, form)) << names[i];
        // The first file has number 2 and the second number 3. The counter holds the number used
        // last, so it ends at 3.
        EXPECT_EQ(match[1], std::to_string(i + 2));
        fs::path file = m.dir / "screenshots" / names[i];
        EXPECT_TRUE(isJpeg(file)) << file;
        EXPECT_GT(fs::file_size(file), 500u);
    }
    EXPECT_EQ(Screenshot::instance->counter, 3);
}

TEST(ScreenshotShortcut, ZPausesAndResumesAndBothKeysActInOneFrame) {
    ShortcutWorld m;
    m.key("Z");
    EXPECT_EQ(m.world->timeScale(), 0.0f);
    EXPECT_TRUE(Screenshot::instance->paused);
    // Time is read after the pause began, and ten further steps must leave it exactly equal.
    double t = m.world->time();
    m.step(10);
    EXPECT_EQ(m.world->time(), t) << "the game clock stands still";
    // Both presses are queued before a single step, so one frame has to handle the two of them.
    m.world->pressKey("Z");
    m.world->pressKey("Return");
    m.step();
    EXPECT_EQ(m.world->timeScale(), 1.0f);
    EXPECT_FALSE(Screenshot::instance->paused);
    EXPECT_EQ(m.saved().size(), 1u);
}

// The first shot is Screen2. A counter that began again with the reloaded scene would give Screen2
// a second time instead of Screen3.
TEST(ScreenshotShortcut, TheCounterLastsTheWholeRunAcrossSceneLoads) {
    ShortcutWorld m;
    m.key("Return");
    m.world->loadSceneNow("main");
    m.step(2);
    m.key("Return");
    std::vector<std::string> names = m.saved();
    ASSERT_EQ(names.size(), 2u);
    // rfind from position 0 tests just the start of the name, since the rest depends on the clock.
    EXPECT_EQ(names[1].rfind("Screen3_", 0), 0u) << names[1];
}

TEST(ScreenshotShortcut, AFailedCaptureIsNotReportedAsSaved) {
    ShortcutWorld m;
    // An empty backend stands for a device that cannot capture.
    engine::ScreenCapture::setBackend({});
    m.key("Return");
    EXPECT_TRUE(m.saved().empty());
    EXPECT_TRUE(engine::Log::contains("not saved: no screen capture on this device"));
    // The failed attempt still uses up number 2.
    EXPECT_EQ(Screenshot::instance->counter, 2);
}

}  // namespace
