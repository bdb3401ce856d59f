#pragma once
// Timed input for headless and scripted runs, one action a line; '#' starts a comment.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace app {

struct ScriptAction {
    enum class Kind { Down, Drag, Up, Key, Hold, Release, Stick, Text, Click, Type, Dump };
    double seconds = 0;
    Kind kind = Kind::Up;
    engine::Vec2 position;  // pointer position or stick
    int finger = 0;
    std::string arg;   // key name, object path or dump file
    std::string text;  // typed text
    int line = 0;
};

struct Script {
    std::vector<ScriptAction> actions;  // in time order (stable for equal times)
};

// False with error "<origin>:<line>: ..." for a malformed line.
bool parseScript(const std::string& text, const std::string& origin, Script& out, std::string& error);

class ScriptRunner {
public:
    ScriptRunner() = default;
    explicit ScriptRunner(Script s, std::string origin) : _script(std::move(s)), _origin(std::move(origin)) {}
    // Applies every action due in the frame that ends at frameEnd seconds (time t falls in
    // the first frame whose end is at t or later).
    // False with error set when an action fails (unknown path, hidden or disabled control).
    bool apply(engine::World& world, double frameEnd, std::string& error, std::vector<std::string>& dumpsDue);
    bool finished() const { return _next >= _script.actions.size(); }
    double lastTime() const { return _script.actions.empty() ? 0 : _script.actions.back().seconds; }

private:
    Script _script;
    std::string _origin;
    size_t _next = 0;
};

}  // namespace app
