/*
 * Runs one game session from start to exit, in a window or headless. The outputs, script and
 * settings are checked first, then seed and language are fixed, and only then are the platform,
 * the world and its services built. Both modes advance through the same oneStep lambda: headless
 * runs call it without pausing, window runs as often as StepPacer says. The game plugs in through
 * GameHooks, where each hook may be empty. Services are given pointers to locals of runGame, so
 * they are unhooked before those locals go.
 */
#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "app/recorder.h"
#include "app/script.h"
#include "app/step_pacer.h"
#include "engine/ads/ad_viewer.h"
#include "engine/ads/house_ads.h"
#include "engine/analytics/local_analytics.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/system_memory.h"
#include "engine/core/world.h"
#include "engine/device/open_url.h"
#include "engine/device/screen_capture.h"
#include "engine/review/store_review.h"
#include "engine/locale/localization.h"
#include "engine/media/audio.h"
#include "engine/media/haptics.h"
#include "engine/net/web_service.h"
#include "engine/store/pref_store.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

// Frames drawn in the window and how long each took (the last few thousand): logged at exit.
struct DrawTimes {
    static constexpr size_t kKept = 4096;
    std::vector<double> ms = std::vector<double>(kKept);
    size_t count = 0;
    // A ring: count keeps growing while the slot wraps, so the 4097th frame overwrites slot 0.
    void add(double v) { ms[count++ % kKept] = v; }
    // Needs at least one add before it, since the percentiles index into the samples. The frame
    // rate covers all frames, the percentiles only the kept ones.
    std::string summary(double seconds) {
        std::vector<double> v(ms.begin(), ms.begin() + std::ptrdiff_t(std::min(count, kKept)));
        std::sort(v.begin(), v.end());
        // With 100 samples, q = 0.95 reads index 95 of the sorted times; the min keeps a q of 1
        // inside the array.
        auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
        char line[200];
        std::snprintf(line, sizeof line,
                      "Window: %lld frames in %.1f s (%.1f per second); drawing and presenting took %.2f ms (median), "
                      "%.2f ms (95th percentile)",
                      (long long)count, seconds, seconds > 0 ? double(count) / seconds : 0.0, at(0.5), at(0.95));
        return line;
    }
};

class WebPoll : public engine::FrameSystem {
public:
    // Headless runs wait for the answers of earlier frames, so that a run replays.
    explicit WebPoll(bool waitForAnswers) : _wait(waitForAnswers) {}
    void frameStart() override {
        // Waiting comes before poll so that the answers are there to be handed out in this same
        // frame.
        if (_wait) engine::Web::awaitAnswers();
        engine::Web::poll();
    }

private:
    bool _wait;
};

// Six decimals keep floating-point noise out of the dump: 0.30000000000000004 becomes 0.3.
double round6(double v) { return std::round(v * 1e6) / 1e6; }

bool writeJson(const std::string& path, const nlohmann::ordered_json& j, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    // Text that slipped past the checks where it entered must not stop the dump.
    f << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Collects the state for one dump, with keys in the order they are added, so that two dumps can be
// compared line by line. A missing prefs or dumpGame hook gives an empty object, while a missing
// dumpBackend leaves its key out.
nlohmann::ordered_json buildDump(engine::World& world, uint64_t seed, const GameHooks& hooks) {
    nlohmann::ordered_json j;
    j["frame"] = world.frameCount();
    j["time"] = round6(world.time());
    j["scene"] = world.sceneName();
    j["timeScale"] = round6(world.timeScale());
    j["seed"] = seed;
    j["language"] = engine::Localization::language();
    j["prefs"] = hooks.prefs ? hooks.prefs() : nlohmann::ordered_json::object();
    j["sounds"] = engine::Audio::playedInFrame(world.frameCount());
    const engine::StoreReview::Record& review = engine::StoreReview::record();
    j["review"] = {{"requests", review.requests},       {"failedRequests", review.failedRequests},
                   {"launches", review.launches},       {"launchesDone", review.launchesDone},
                   {"cardShowing", review.cardShowing}, {"rating", review.rating}};
    j["openedUrls"] = engine::UrlOpener::opened();
    j["game"] = hooks.dumpGame ? hooks.dumpGame() : nlohmann::ordered_json::object();
    if (hooks.dumpBackend) j["backend"] = hooks.dumpBackend();
    // Sections come last, so one named like a key above replaces it. An empty function is written
    // as null.
    for (const auto& [name, section] : hooks.dumpSections) j[name] = section ? section() : nullptr;
    return j;
}
}  // namespace

// The seed lies between 0 and 1000000006. It follows the system clock in microseconds, so runs
// started at different moments normally differ.
uint64_t clockSeed() {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count()) %
           1000000007ull;
}

namespace {
// Where the run will write, checked before it starts rather than after hours of play.
std::string problemWithOutputs(const Options& o) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls answer false on trouble instead of throwing.
    std::error_code ec;
    for (auto [option, file] : {std::pair{"--dump", &o.dumpFile}, std::pair{"--screenshot", &o.screenshotFile},
                                std::pair{"--record", &o.recordFile}}) {
        if (file->empty()) continue;
        // A bare name such as "out.json" has an empty parent, meaning the current folder, and
        // needs no folder check.
        fs::path parent = fs::path(*file).parent_path();
        if (fs::is_directory(*file, ec)) return std::string(option) + " " + *file + " is a folder, not a file";
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return std::string(option) + " " + *file + ": the folder " + parent.string() + " does not exist";
    }
    // A data folder that does not exist yet is fine, because runGame creates it.
    if (!o.dataDir.empty() && fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec))
        return "--data-dir " + o.dataDir + " is a file, not a folder";
    return {};
}
}  // namespace

// Returns 0 on success. 2 stands for bad options or input, a refused start, a recording that
// cannot be opened or a failing script; 1 for a window that does not open or an output that cannot
// be written.
int runGame(const Options& o, GameHooks hooks) {
    using engine::Log;
    Script script;
    RecordedRun recorded;
    std::string error = problemWithOutputs(o);
    if (!error.empty()) {
        std::cerr << "hornsnake: " << error << "\n";
        return 2;
    }
    if (!o.scriptFile.empty()) {
        std::string why;
        std::optional<std::string> text = engine::readFile(o.scriptFile, &why);
        if (!text) {
            std::cerr << "hornsnake: cannot read script " << o.scriptFile << " (" << why << ")\n";
            return 2;
        }
        if (!parseScript(*text, o.scriptFile, script, error)) {
            std::cerr << "hornsnake: " << error << "\n";
            return 2;
        }
        // The same text is read a second time for the seed and frame count a recording carries;
        // both are optional and serve below as defaults.
        recorded = readRecordedRun(*text);
    }
    if (!o.settingsFile.empty() && !engine::Settings::load(o.settingsFile, error)) {
        std::cerr << "hornsnake: " << error << "\n";
        return 2;
    }

    // An explicit seed wins over the recorded one, and the clock is used only when neither is
    // given. The value is logged so that a run can be repeated.
    uint64_t seed = o.seed ? *o.seed : recorded.seed ? *recorded.seed : clockSeed();  // main() sets it
    engine::Random::game().setSeed(seed);
    // Derived from the same seed, so it repeats with the run, but different, so the two generators
    // do not start from the same number.
    engine::Random::looks().setSeed(seed ^ 0x5eedull);
    Log::info("Seed: " + std::to_string(seed));

    std::string dataDir = o.dataDir.empty() ? engine::PrefStore::defaultDataDir() : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // The profile is opened before storedLanguage and refuseStart are asked, so both can rely on
    // it.
    if (hooks.openProfile) hooks.openProfile(dataDir);

    // --lang, then the player's choice in the game, then the setting.
    std::string language = o.lang;
    if (language.empty() && hooks.storedLanguage) language = hooks.storedLanguage();
    if (language.empty()) language = engine::Settings::get("language");
    if (!engine::Localization::setLanguage(language))
        Log::warning("Settings: language '" + language + "' is not one of the eight; using English");
    engine::ScreenCapture::setFolder((std::filesystem::path(dataDir) / "screenshots").string());
    // Asked before a window or a recording exists, so a refusal leaves only the profile to flush.
    if (std::string why = hooks.refuseStart ? hooks.refuseStart() : std::string(); !why.empty()) {
        std::cerr << "hornsnake: " << why << "\n";
        if (hooks.flushProfile) hooks.flushProfile();
        return 2;
    }

    engine::SystemMemory::setProvider(engine::sdl::systemRamMegabytes);
    std::unique_ptr<engine::Platform> platform;
    if (o.headless) {
        // A width of 0 means no size was asked for; the height is not looked at then.
        platform = o.windowWidth > 0 ? engine::headless::createPlatform(o.windowWidth, o.windowHeight)
                                     : engine::headless::createPlatform();
    } else {
        engine::sdl::WindowOptions window;
        if (o.windowWidth > 0) {
            window.width = o.windowWidth;
            window.height = o.windowHeight;
        }
        platform = engine::sdl::createWindowPlatform(window, error);
        if (!platform) {
            std::cerr << "hornsnake: cannot open the window: " << error << "\n";
            return 1;
        }
        std::string audioError;
        // Missing sound is only a warning, unlike a missing window, which ends the run.
        if (!engine::sdl::startAudio(audioError)) Log::warning("No sound: " + audioError);
        engine::UrlOpener::setHandler(engine::sdl::openUrl);
        engine::Haptics::setHandler([](engine::Haptics::Strength s) {
            bool light = s == engine::Haptics::Strength::Light;
            engine::sdl::rumble(light ? 0.35f : 0.7f, light ? 40 : 80);
        });
    }

    InputRecorder recorder;
    // Opened once the seed is settled, because the recording takes it, and before the world is
    // built, so that failing here needs no teardown.
    if (!o.recordFile.empty() && !recorder.open(o.recordFile, seed, error)) {
        std::cerr << "hornsnake: " << error << "\n";
        return 2;
    }

    int exitCode = 0;
    {
        // Locals are destroyed in reverse order, so everything declared after the world in this
        // block goes before it. The block itself ends before the shutdown calls at the bottom.
        engine::World world;
        engine::ui::PointerRouter router;
        WebPoll webPoll(o.headless);
        world.addSystem(&webPoll);
        world.addSystem(&router);
        // Both callbacks hold references to world and platform, so the backend must be cleared
        // before this block ends.
        engine::ScreenCapture::setBackend({
            [&](const std::string& path, std::string& err) { return platform->screenshot(world, path, err); },
            [&](int& w, int& h) { platform->pixelSize(w, h); },
        });
        engine::LocalAnalytics analytics(dataDir, engine::Settings::get("analytics_url"));
        engine::Analytics::setService(&analytics);
        if (!o.headless)
            engine::sdl::watchBackground([&analytics, &world, &hooks](bool away) {
                away ? analytics.appPaused() : analytics.appResumed();
                // The hook is queued on the world instead of being called from inside the
                // background callback.
                if (away && hooks.appAway) world.enqueueMainThread(hooks.appAway);
            });
        engine::HouseAds houseAds;
        if (hooks.houseAdCreatives) houseAds.setCreatives(hooks.houseAdCreatives());
        houseAds.attach(world);
        engine::Ads::setService(&houseAds);
        // Without a player, a simulated viewer deals with the advertisements.
        std::optional<engine::AdViewer> viewer;
        // A headless run with a script gets no viewer, so the script has to deal with
        // advertisements itself. Any value of o.ads other than "close" means watching.
        if (o.headless && o.scriptFile.empty())
            viewer.emplace(houseAds, o.ads == "close" ? engine::AdViewer::Mode::Close : engine::AdViewer::Mode::Watch);
        if (hooks.registerScenes) hooks.registerScenes(world);
        world.loadSceneNow("Loader");

        // A negative limit means no end. A frame count beats seconds, which beat the recorded
        // length; at 60 steps per second, 2.5 seconds make 150 frames. A headless run with none of
        // these stops after 600 frames, ten seconds of game time.
        long long limit = -1;
        if (o.frames) limit = *o.frames;
        else if (o.seconds) limit = (long long)std::llround(*o.seconds * 60.0);
        else if (recorded.frames) limit = *recorded.frames;  // a replayed recording runs as long as it did
        else if (o.headless) limit = 600;

        ScriptRunner runner(std::move(script), o.scriptFile);
        std::vector<std::string> dumps;
        // Advances the world by one step, in a fixed order: input is recorded, script actions are
        // applied, then the hook and the viewer act, and the world steps last. Returns false only
        // when the script fails, and the world has not moved then.
        auto oneStep = [&]() -> bool {
            recorder.capture(world);
            // Worked out from the frame count rather than added up, so no rounding error builds
            // up: frame 0 ends at 1/60 s, frame 59 at 1 s.
            double frameEnd = double(world.frameCount() + 1) / 60.0;
            if (!runner.apply(world, frameEnd, error, dumps)) {
                std::cerr << "hornsnake: " << error << "\n";
                exitCode = 2;
                return false;
            }
            if (hooks.beforeStep) hooks.beforeStep(world);
            if (viewer) viewer->step();
            world.step();
            if (!dumps.empty()) {
                // Built after the step, so it shows the effect of the script actions applied
                // above. Several dumps asked for in one step share this state.
                const nlohmann::ordered_json state = buildDump(world, seed, hooks);
                for (auto& d : dumps) {
                    // A failed write marks the exit code but does not end the run, and the
                    // remaining files are still tried.
                    if (!writeJson(d, state, error)) {
                        std::cerr << "hornsnake: " << error << "\n";
                        exitCode = 1;
                    }
                }
                dumps.clear();
            }
            return true;
        };

        if (o.headless) {
            while (limit < 0 || world.frameCount() < limit)
                if (!oneStep()) break;
        } else {
            using clock = std::chrono::steady_clock;
            DrawTimes drawTimes;
            StepPacer pacer;
            const auto windowStart = clock::now();
            auto last = windowStart;
            bool running = true;
            while (running && (limit < 0 || world.frameCount() < limit)) {
                // Leaving the loop here keeps exitCode at 0, so the final screenshot and dump are
                // still written.
                if (!platform->pumpEvents(world)) break;
                auto now = clock::now();
                // May be 0, or more than 1 after a slow frame, when the world catches up before
                // the next drawing.
                int steps = pacer.due(std::chrono::duration<double>(now - last).count());
                // Updated even when no step is due: each stretch of time is handed to the pacer
                // once, and the pacer has to carry any remainder.
                last = now;
                if (steps == 0) {
                    // Nothing changed since the last drawing.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                for (int k = 0; k < steps && running; ++k) {
                    running = oneStep();
                    // The outer loop checks the limit only once per drawing. With 3 steps due at
                    // frame 599 of 600, this stops after the first.
                    if (limit >= 0 && world.frameCount() >= limit) break;
                }
                auto drawStart = clock::now();
                platform->present(world);
                drawTimes.add(std::chrono::duration<double, std::milli>(clock::now() - drawStart).count());
            }
            if (drawTimes.count > 0)
                Log::info(drawTimes.summary(std::chrono::duration<double>(clock::now() - windowStart).count()));
        }

        // Skipped after any earlier failure. A failed screenshot likewise keeps the dump below
        // from being written.
        if (exitCode == 0 && !o.screenshotFile.empty()) {
            if (!platform->screenshot(world, o.screenshotFile, error)) {
                std::cerr << "hornsnake: screenshot failed: " << error << "\n";
                exitCode = 1;
            } else {
                Log::info("Screenshot written to " + o.screenshotFile);
            }
        }
        if (exitCode == 0 && !o.dumpFile.empty()) {
            if (!writeJson(o.dumpFile, buildDump(world, seed, hooks), error)) {
                std::cerr << "hornsnake: " << error << "\n";
                exitCode = 1;
            }
        }
        // Done even after a failed run, with the final frame count, which a replay uses as its
        // length.
        if (!recorder.close(world.frameCount(), error)) {
            std::cerr << "hornsnake: " << error << "\n";
            exitCode = 1;
        }
        if (hooks.flushProfile) hooks.flushProfile();
        // From here on the global services drop their references to locals of this block, which
        // would otherwise dangle once it ends.
        engine::ScreenCapture::setBackend({});
        engine::Ads::setService(nullptr);
        houseAds.detach();
        engine::Analytics::setService(nullptr);
        engine::sdl::watchBackground(nullptr);
        // The router and webPoll are destroyed before the world, so it must let go of both first.
        world.removeSystem(&router);
        world.removeSystem(&webPoll);
    }
    // The world is gone by now, so no object in it can start a request or wait for an answer
    // during shutdown.
    engine::Web::shutdown();
    if (hooks.stopServices) hooks.stopServices();
    // The platform is still alive here; it is destroyed only when the function returns, after the
    // audio output is let go.
    engine::Audio::setOutput(nullptr);
    return exitCode;
}

}  // namespace app
