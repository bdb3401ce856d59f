#include <iostream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/game_hooks.h"
#include "app/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "hornsnake: " << parsed.error << "\n" << app::usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::usage();
        return 0;
    }
    return app::runGame(parsed.options, app::gameHooks(parsed.options));
}
