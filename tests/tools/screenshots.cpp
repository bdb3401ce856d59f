// Writes a PNG of every screen of the scene "main" at each aspect ratio, in the languages
// asked for: hornsnake_screens FOLDER [LANGUAGE...] (English and Japanese by default).
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/locale/localization.h"
#include "match/match_fixture.h"
#include "support/screen_openers.h"

namespace {

using namespace screen_geometry;

// Returns false when at least one picture failed; the rest are still tried.
bool ShootLanguage(const std::string& language, const std::filesystem::path& folder) {
    std::vector<std::string> names;
    {
        // This world serves only to list the screens. The names are copied because its objects go
        // with it at the end of the block.
        auto m = MenuWorld(language);
        for (engine::GameObject* s : AllScreens(*m->world)) names.push_back(s->name);
    }
    bool ok = true;
    auto shoot = [&](engine::World& w, const Aspect& a, const std::string& screen) {
        // For example "English_16x9_MainMenu.png".
        std::string name = language + "_" + a.name + "_" + screen + ".png";
        std::string error;
        if (!engine::sdl::renderToFile(w, a.width, a.height, (folder / name).string(), error)) {
            std::cerr << name << ": " << error << "\n";
            ok = false;
        }
    };
    for (const Aspect& a : kAspects) {
        for (const std::string& screen : names) {
            // One fresh scene per screen: what a player sees when it opens on the menu.
            auto m = MenuWorld(language);
            // Set before the screen opens, so that its opening already runs at this size.
            engine::ui::Canvas::setScreenSize(float(a.width), float(a.height));
            OpenScreen(*m, screen);
            shoot(*m->world, a, screen);
        }
        // The plain HUD among the names is a quick match; these add the HUD of each mode, as
        // "HUD_BattleRoyale". HudWorld sets the screen size itself.
        for (const HudMode& mode : kHudModes) {
            auto m = HudWorld(mode, a, language);
            shoot(*m->world, a, std::string("HUD_") + mode.name);
        }
        std::cout << language << " " << a.name << ": " << names.size() + std::size(kHudModes) << " screens\n";
    }
    return ok;
}

}  // namespace

// Exits with 0 when every picture was written, 1 when some failed, 2 for a missing folder argument
// or an unknown language.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: hornsnake_screens FOLDER [LANGUAGE...]\n";
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Empty when only the folder is given, which selects the defaults.
    std::vector<std::string> languages(argv + 2, argv + argc);
    if (languages.empty()) languages = {"English", "Japanese"};
    bool ok = true;
    for (const std::string& l : languages) {
        if (!engine::Localization::isLanguage(l)) {
            std::cerr << "unknown language '" << l << "'\n";
            return 2;
        }
        // The call stands left of && so that a failure in one language does not skip the next.
        ok = ShootLanguage(l, folder) && ok;
    }
    return ok ? 0 : 1;
}
