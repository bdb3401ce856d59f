// The settings screen: the three switches stored and restored, the music restarting, and
// the language choice.
#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "engine/locale/localization.h"
#include "ui/settings_manager.h"

using namespace economy_test;

namespace {

// Open() needs the main menu on screen, since it presses a button there. Its ASSERT_TRUE returns
// from Open() alone, so after a failed press the calling test is marked failed but runs on.
struct Settings : EconomyFixture {
    void Open() { ASSERT_TRUE(m->press("Canvas/MainMenu/SettingsButton")); }
};

// The keys record the off state: a switch that is off is stored as 1, and one that is on has no
// key at all, which is also how a fresh install starts.
struct SwitchCase {
    const char* row;
    const char* key;
    bool (*effectOn)();  // what the switch being on looks like while the game runs
};

// Each check looks at the running game rather than at the stored key. The music one asks whether
// the music has been started, so it can be false after a launch only when the count of plays began
// again from zero.
const SwitchCase kSwitches[] = {
    {"SoundRow", "soundOff", [] { return !engine::Audio::paused(); }},
    {"MusicRow", "musicOff", [] { return Plays("music") > 0; }},
    {"VibrationRow", "vibroOff", [] { return Params::isVibroOn; }},
};

}  // namespace

TEST_F(Settings, FreshInstallHasEverythingOnAndMusicPlaying) {
    Open();
    for (const SwitchCase& c : kSwitches) {
        EXPECT_TRUE(SwitchAt(*m, c.row)->isOn()) << c.row;
        EXPECT_FALSE(Prefs::HasKey(c.key)) << c.row;
        EXPECT_TRUE(c.effectOn()) << c.row;
    }
}

TEST_F(Settings, EachSwitchIsStoredAndRestoredAtTheNextLaunch) {
    for (const SwitchCase& c : kSwitches) {
        // Each case starts from a new launch because the one before it ends with the settings
        // screen already opened, and Open() has to press the main menu's button.
        Relaunch();
        Open();
        ASSERT_TRUE(SwitchAt(*m, c.row)->press()) << c.row;
        // The default of 0 makes a missing key fail here, so the press must really have written a
        // 1.
        EXPECT_EQ(Prefs::GetInt(c.key, 0), 1) << c.row;
        Relaunch();
        // Checked before the settings screen is opened, so the stored choice must have been
        // applied by the launch itself and not by the screen building its switches.
        EXPECT_FALSE(c.effectOn()) << c.row;
        Open();
        EXPECT_FALSE(SwitchAt(*m, c.row)->isOn()) << c.row;
        // The inner loop walks the same array by reference, so comparing addresses is enough to
        // skip the switch under test. The other two must still be on, which shows that the keys
        // don't affect one another.
        for (const SwitchCase& other : kSwitches)
            if (&other != &c) {
                EXPECT_TRUE(SwitchAt(*m, other.row)->isOn()) << c.row << " " << other.row;
            }
        // And back on.
        ASSERT_TRUE(SwitchAt(*m, c.row)->press());
        // Switching back on removes the key instead of storing 0, which returns the profile to its
        // fresh state.
        EXPECT_FALSE(Prefs::HasKey(c.key)) << c.row;
        EXPECT_TRUE(c.effectOn()) << c.row;
        Relaunch();
        EXPECT_TRUE(c.effectOn()) << c.row;
    }
}

TEST_F(Settings, MusicSwitchStopsAndRestartsTheMusic) {
    Open();
    // Cleared after Open() so that the music started by the launch is not counted among the events
    // of the two presses.
    engine::Audio::clearHistory();
    ASSERT_TRUE(SwitchAt(*m, "MusicRow")->press());
    ASSERT_TRUE(SwitchAt(*m, "MusicRow")->press());
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& e : engine::Audio::history())
        if (e.clip == "music") got.push_back({e.clip, e.play});
    // The first press must record one stop and the second one start, in that order and with no
    // extra music events.
    std::vector<std::pair<std::string, bool>> want{{"music", false}, {"music", true}};
    EXPECT_EQ(got, want);
}

TEST_F(Settings, SoundOffStillStartsSoundsButNothingIsHeard) {
    Open();
    ASSERT_TRUE(SwitchAt(*m, "SoundRow")->press());
    engine::Audio::clearHistory();
    m->startQuickMatch();
    // Sound off pauses the output as a whole. Plays are still requested and recorded, which is why
    // the whoosh of the match start is counted although the output is paused.
    EXPECT_TRUE(engine::Audio::paused());
    EXPECT_GT(Plays("whoosh_1"), 0);
}

TEST_F(Settings, SetLanguageAcceptsExactlyTheEightNames) {
    for (const std::string& name : engine::Localization::languages()) {
        EXPECT_TRUE(SettingsManager::SetLanguage(name)) << name;
        EXPECT_EQ(engine::Localization::language(), name);
    }
    EXPECT_EQ(engine::Localization::languages().size(), 8u);
    // German is a valid name other than English, so a refused name that fell back to English would
    // show up as a change.
    SettingsManager::SetLanguage("German");
    // Names must match exactly: the list tries wrong case, a language not offered, an empty name,
    // a space on either side, a language's own name for itself and a language code.
    for (const char* bad : {"english", "ENGLISH", "French", "", " English", "English ", "Deutsch", "en"}) {
        EXPECT_FALSE(SettingsManager::SetLanguage(bad)) << bad;
        EXPECT_EQ(engine::Localization::language(), "German") << bad;
    }
    EXPECT_TRUE(SettingsManager::SetLanguage("English"));
    EXPECT_EQ(engine::Localization::language(), "English");
}

TEST_F(Settings, ChosenLanguageRebuildsTheMenusAndIsRemembered) {
    Open();
    // Kept as a separate string, because the label itself is about to be rewritten in Korean.
    const std::string english = TextAt(*m, "Canvas/MainMenu/QuickMatchButton/Label");
    ASSERT_TRUE(m->press("Canvas/SettingsPopup/Window/Languages/Korean"));
    m->step(2);
    EXPECT_EQ(engine::Localization::language(), "Korean");
    EXPECT_EQ(Prefs::GetString(SettingsManager::kLanguageKey), "Korean");
    EXPECT_NE(TextAt(*m, "Canvas/MainMenu/QuickMatchButton/Label"), english);
    EXPECT_TRUE(m->shown("Canvas/SettingsPopup"));
    EXPECT_EQ(SettingsManager::StoredLanguage(), "Korean");
    // A stored name that is not one of the eight is not offered to the start-up.
    Prefs::SetString(SettingsManager::kLanguageKey, "Klingon");
    EXPECT_EQ(SettingsManager::StoredLanguage(), "");
}
