#pragma once
// Capturing the screen into an image file (JPEG for .jpg/.jpeg, PNG otherwise). The program
// installs the backend's offscreen renderer, which works headless too.
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
public:
    struct Backend {
        std::function<bool(const std::string& path, std::string& error)> write;
        std::function<void(int& width, int& height)> pixelSize;
    };
    static void setBackend(Backend backend);
    static bool available();
    // False (with the reason) when nothing can capture or the file cannot be written.
    static bool capture(const std::string& path, std::string& error);
    // The size in pixels of a capture; 0 by 0 without a backend.
    static void pixelSize(int& width, int& height);
    // Where the device keeps captures (the program uses <data folder>/screenshots).
    static void setFolder(const std::string& folder);
    static const std::string& folder();
};

}  // namespace engine
