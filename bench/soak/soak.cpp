// Soak: plays quick matches back to back, headless, for many hours of game time (10 by
// default), as --start quick --autoplay does, with the profile on disk. Prints the resident
// memory and the live objects at the start, every game hour, in the middle and at the end;
// both must stay flat. Usage: hornsnake_soak [HOURS]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "arena/autopilot.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "match/auto_driver.h"
#include "match/process_state.h"
#include "progression/prefs.h"
#include "scenes/loader_scene.h"
#include "scenes/main_scene.h"

namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    double hours = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!(hours > 0) || hours > 1000) {
        std::fprintf(stderr, "hornsnake_soak: HOURS must be a number above 0 and up to 1000\n");
        return 2;
    }
    engine::Log::setConsole(false);
    match_test::ResetProcessState(3);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hornsnake-soak-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Prefs::openInDataDir(dir.string());

    {
        engine::World world;
        engine::ui::PointerRouter router;
        world.addSystem(&router);
        world.registerScene("Loader", buildLoaderScene);
        registerGameScenes(world);
        world.loadSceneNow("Loader");
        MatchAutoDriver driver;
        Autopilot pilot(3);

        const long long frames = (long long)(hours * 3600.0 * 60.0);
        const long long startMark = 60 * 60;  // one minute in: the first match is running
        auto report = [&](const char* label) {
            std::printf("%-7s %8.2f h  resident %7.1f MB  objects %6zu  behaviours %6zu  matches %5d\n", label,
                        double(world.frameCount()) / 216000.0, residentMb(), world.objectCount(),
                        world.behaviourCount(), Prefs::GetInt("battleCount", 0));
            std::fflush(stdout);
        };
        for (long long f = 1; f <= frames; ++f) {
            driver.step();
            pilot.step();
            world.step();
            if (f == startMark) report("start");
            else if (f == frames / 2) report("middle");
            else if (f == frames) report("end");
            else if (f % 216000 == 0) report("hour");
        }
        world.removeSystem(&router);
    }
    Prefs::close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
