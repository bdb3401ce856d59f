#include "app/game_hooks.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/media/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "scenes/loader_scene.h"

namespace app {
namespace {
engine::PrefStore& store() {
    static engine::PrefStore s;
    return s;
}
}  // namespace

GameHooks gameHooks(const Options&) {
    GameHooks h;
    h.registerScenes = [](engine::World& w) {
        w.registerScene("Loader", buildLoaderScene);
        w.registerScene("main", [](engine::World& world) {
            world.createObject("Main Camera")->AddComponent<engine::Camera>();
        });
    };
    h.openProfile = [](const std::string& dir) { store().open(dir + "/profile.db"); };
    h.flushProfile = [] { store().flush(); };
    h.prefs = [] {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& e : store().all()) {
            nlohmann::ordered_json v;
            v["type"] = e.type;
            if (e.type == "int") v["value"] = e.intValue;
            else if (e.type == "float") v["value"] = e.floatValue;
            else v["value"] = e.stringValue;
            j[e.key] = v;
        }
        return j;
    };
    return h;
}

}  // namespace app
