/*
 * Forwards capture requests to a process-wide backend of two callbacks and keeps the folder name,
 * which capture() does not add to the path it is given.
 */
#include "engine/device/screen_capture.h"

namespace engine {
namespace {
ScreenCapture::Backend g_backend;
std::string g_folder = "screenshots";
}  // namespace

void ScreenCapture::setBackend(Backend backend) { g_backend = std::move(backend); }

bool ScreenCapture::available() { return bool(g_backend.write); }

bool ScreenCapture::capture(const std::string& path, std::string& error) {
    if (!g_backend.write) {
        error = "no screen capture on this device";
        return false;
    }
    return g_backend.write(path, error);
}

void ScreenCapture::pixelSize(int& width, int& height) {
    width = height = 0;
    // This callback is checked apart from write, so a backend may leave it out and the size stays
    // 0 by 0.
    if (g_backend.pixelSize) g_backend.pixelSize(width, height);
}

void ScreenCapture::setFolder(const std::string& folder) { g_folder = folder; }

const std::string& ScreenCapture::folder() { return g_folder; }

}  // namespace engine
