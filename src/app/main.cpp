#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "app/recorder.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "hornsnake: " << parsed.error << " (hornsnake --help lists the options)\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::usage();
        return 0;
    }
    app::Options options = parsed.options;
    // One seed for the game and the drivers, so that the logged seed replays the whole run.
    // A replayed recording brings its own.
    if (!options.seed) options.seed = app::recordedSeed(options.scriptFile).value_or(app::clockSeed());
    return app::runGame(options, app::gameHooks(options));
}
