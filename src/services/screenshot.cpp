/*
 * Watches the keyboard each frame from one persistent object: Z toggles a hold on the game clock,
 * and Return or the keypad's Enter saves a picture of the screen. The first copy to wake stays and
 * later ones destroy themselves. The hold is released when the surviving object goes, so a pause
 * cannot outlast it.
 */
#include "services/screenshot.h"

#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/screen_capture.h"
#include "ui/game_clock.h"

namespace {
int LocalSecond() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec % 60;  // a leap second reads as 0
}
}  // namespace

void Screenshot::Awake() {
    if (instance && instance != this) {
        engine::World::get().destroy(gameObject());
        return;
    }
    instance = this;
    engine::World::get().dontDestroyOnLoad(gameObject());
}

void Screenshot::OnDestroy() {
    // A rejected copy also comes through here; it must neither clear the pointer nor release a
    // hold that the surviving object has set.
    if (instance != this) return;
    instance = nullptr;
    game_clock::Hold(game_clock::Holder::Diagnostic, false);
}

// Counter 3 at 1920 by 1080 in second 7 gives "Screen3_1920x1080_7.jpg".
std::string Screenshot::FileName(int counter, int width, int height, int second) {
    return "Screen" + std::to_string(counter) + "_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
           std::to_string(second) + ".jpg";
}

std::string Screenshot::Folder() { return engine::ScreenCapture::folder(); }

void Screenshot::Update() {
    engine::World& w = engine::World::get();
    if (w.keyDown("Z")) {
        paused = !paused;
        game_clock::Hold(game_clock::Holder::Diagnostic, paused);  // the pause menu may hold it too
    }
    if (w.keyDown("Return") || w.keyDown("Keypad Enter")) {
        // Raised before the attempt, so a failed capture uses up its number too.
        ++counter;
        int width = 0, height = 0;
        engine::ScreenCapture::pixelSize(width, height);
        std::string name = FileName(counter, width, height, LocalSecond());
        std::error_code ec;
        // With an error code this call reports failure without throwing, and the capture is tried
        // either way.
        std::filesystem::create_directories(Folder(), ec);
        std::string error;
        if (engine::ScreenCapture::capture((std::filesystem::path(Folder()) / name).string(), error))
            engine::Log::info("Screenshot " + name + " saved.");
        else
            engine::Log::warning("Screenshot " + name + " not saved: " + error);
    }
}
