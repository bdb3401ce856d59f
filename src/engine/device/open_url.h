#pragma once
// Opening an address in the device's browser or store. The program installs what the
// device offers (SDL_OpenURL with a window); every address opened is recorded, so headless
// runs and the dump show it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class UrlOpener {
public:
    // Only http and https addresses are opened; anything else is refused with a warning.
    // False when refused or when the device could not open it.
    static bool open(const std::string& url);
    static bool isOpenable(const std::string& url);
    // Returns false (with the reason) when the device fails to open the address.
    static void setHandler(std::function<bool(const std::string& url, std::string& error)> handler);
    static const std::vector<std::string>& opened();  // in order, since start
    static void reset();
};

}  // namespace engine
