#pragma once
// The real scene "main" for the upgrade, booster and settings screens, with a launch that
// keeps the stored profile (what a later run of the game would read).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/media/audio.h"
#include "engine/media/haptics.h"
#include "match/match_fixture.h"

namespace economy_test {

using match_test::MatchWorld;
using match_test::TextAt;

inline int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& e : engine::Audio::history()) n += e.play && e.clip == clip;
    return n;
}

inline bool Interactable(const MatchWorld& m, const std::string& path) {
    engine::GameObject* o = m.find(path);
    auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    return b && b->interactable;
}

inline engine::ui::Toggle* SwitchAt(const MatchWorld& m, const std::string& row) {
    engine::GameObject* o = m.find("Canvas/SettingsPopup/Window/" + row + "/Switch");
    return o ? o->GetComponent<engine::ui::Toggle>() : nullptr;
}

struct EconomyFixture : ::testing::Test {
    std::unique_ptr<MatchWorld> m;

    void SetUp() override {
        engine::Audio::clearHistory();
        engine::Audio::setPaused(false);
        engine::Haptics::resetCounts();
        // One match behind the player: the menu's side buttons show from then on.
        m = std::make_unique<MatchWorld>(20240611, [] { Prefs::SetInt("battleCount", 1); });
        m->step(2);
    }
    void TearDown() override {
        m.reset();
        engine::Audio::setPaused(false);
        engine::Audio::clearHistory();
        Prefs::store().deleteAll();
    }

    // The game started again on the same profile: only the stored values survive.
    void Relaunch() {
        std::vector<engine::PrefStore::Entry> kept = Prefs::store().all();
        m.reset();
        engine::Audio::setPaused(false);
        engine::Audio::clearHistory();
        engine::Haptics::resetCounts();
        m = std::make_unique<MatchWorld>(20240611, [&] {
            for (const auto& e : kept) {
                if (e.type == "int") Prefs::SetInt(e.key, e.intValue);
                else if (e.type == "float") Prefs::SetFloat(e.key, e.floatValue);
                else Prefs::SetString(e.key, e.stringValue);
            }
        });
        m->step(2);
    }
};

}  // namespace economy_test
