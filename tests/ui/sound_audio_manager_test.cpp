/*
 * Runs AudioManager inside a real engine world and judges it by what it leaves behind: the events
 * in engine::Audio's history, the log lines and the sources attached to its object. Most tests get
 * the manager from Make(), which adds it and steps one frame so that its start-up code has run;
 * the scene tests register a builder and load it instead. The history, the log, the prefs and
 * AudioManager::instance are static and outlive a world, so the fixture resets what it shares
 * between tests, and a test that checks exact events clears the history after start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "art/sound_synth.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "progression/prefs.h"
#include "ui/audio_manager.h"

namespace {

struct SoundFixture : ::testing::Test {
    std::unique_ptr<engine::World> world;

    // Everything is reset before a manager exists, because the manager reads the musicOff pref on
    // its first frame and may record a play at once.
    void SetUp() override {
        Prefs::close();
        Prefs::store().deleteAll();
        engine::Audio::clearHistory();
        engine::Audio::setPaused(false);
        engine::Log::clear();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes first: it takes the manager with it, and whatever is recorded while it is
        // torn down is then cleared with the rest of the history.
        world.reset();
        Prefs::store().deleteAll();
        engine::Audio::clearHistory();
    }

    // Prefs that affect start-up, such as musicOff, must be set before this call, since the step
    // inside it already starts the music. The world owns the returned manager, so the pointer is
    // dead after world.reset().
    AudioManager* Make() {
        auto* m = world->createObject("AudioManager")->AddComponent<AudioManager>();
        world->step();
        return m;
    }

    // An output that would be heard (a sound device), without one.
    struct HeardOutput : engine::AudioOutput {
        void play(const engine::AudioSource&) override {}
        void stop(const engine::AudioSource&) override {}
        bool isPlaying(const engine::AudioSource&) const override { return false; }
        void setPaused(bool) override {}
        void setMasterVolume(float) override {}
    };

    // Returns a copy, so later plays don't change a list a test is already checking.
    static std::vector<engine::Audio::Event> Events() { return engine::Audio::history(); }
    // Adds 1 for each start of the clip and 0 for stops and other clips. It counts requests to
    // play, not sounds still running.
    static int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& e : engine::Audio::history()) n += e.play && e.clip == clip;
        return n;
    }
};

}  // namespace

using SoundManager = SoundFixture;

// Runs twice, without an output and then with one that counts as heard. The sources and clips must
// be complete both times, but the sample data may be filled only in the second pass.
TEST_F(SoundManager, HoldsEverySoundOfTheGameWithOneSourceEachSynthesizedOnlyWhenHeard) {
    for (bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "heard" : "silent");
        // The old world is destroyed explicitly, because a plain assignment would build the new
        // world while the old one was still alive.
        world.reset();
        world = std::make_unique<engine::World>();
        // Installed before Make(), since the manager's clips depend on whether there is an output
        // to hear them.
        engine::Audio::setOutput(heard ? std::make_unique<HeardOutput>() : nullptr);
        AudioManager* m = Make();
        const char* required[] = {"music",    "button", "upgrade",  "collect",  "newLevel", "progress",
                                  "whoosh_1", "eat_1",  "eat_2",    "eat_3",    "eat_4",    "jump",
                                  "ghost",    "growth", "kill",     "kill_1",   "kill_2",   "kill_3",
                                  "kill_4",   "kill_5", "kill_6",   "kill_7",   "kill_8",   "kill_9",
                                  "death",    "lose",   "you_lose", "firework", "you_win"};
        // A set drops repeated pointers, so 29 names must give 29 entries; two sounds sharing a
        // source would leave 28.
        std::set<const engine::AudioSource*> sources;
        for (const char* name : required) {
            const Sound* s = m->Find(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_NE(s->source, nullptr) << name;
            ASSERT_TRUE(s->clip && s->clip->data) << name;
            // One line covers both passes: empty samples are expected when silent, and filled ones
            // when heard.
            EXPECT_EQ(s->clip->data->samples.empty(), !heard) << name;
            EXPECT_EQ(s->source->clip, s->clip) << name;
            EXPECT_EQ(s->source->gameObject(), m->gameObject()) << name;
            EXPECT_EQ(s->source->outputGroup, m->mixerGroup) << name;
            sources.insert(s->source);
        }
        EXPECT_EQ(sources.size(), std::size(required));
        EXPECT_TRUE(m->Find("music")->source->loop);
        EXPECT_FALSE(m->Find("eat_1")->source->loop);
        EXPECT_FLOAT_EQ(m->Find("kill")->source->volume, 0.75f);
        world.reset();
        // The output is static and TearDown leaves it alone, so the silent state is put back here
        // for the next pass and the tests after it.
        engine::Audio::setOutput(nullptr);
    }
}

TEST_F(SoundManager, MusicStartsWhenTheManagerFirstRunsUnlessSwitchedOff) {
    Make();
    EXPECT_EQ(Plays("music"), 1);
}

TEST_F(SoundManager, MusicOffKeepsTheMenuQuiet) {
    // Stored before Make(), because the first frame is when the music would start.
    Prefs::SetInt("musicOff", 1);
    AudioManager* m = Make();
    EXPECT_EQ(Plays("music"), 0);
    // An explicit request is refused as well, so the pref is checked at every PlayMusic() and not
    // only at start-up. Deleting the key below therefore takes effect without a new manager.
    m->PlayMusic();
    EXPECT_EQ(Plays("music"), 0);
    Prefs::DeleteKey("musicOff");
    m->PlayMusic();
    EXPECT_EQ(Plays("music"), 1);
}

TEST_F(SoundManager, PlayStartsTheNamedSourceAndStopStopsIt) {
    AudioManager* m = Make();
    // Drops the start-up music event, so that index 0 below is the first call made here.
    engine::Audio::clearHistory();
    m->Play("eat_3");
    m->Play("eat_3");  // restarts its one source, never a second copy
    m->PlayButtonClick();
    m->Stop("eat_3");
    m->StopMusic();
    auto h = Events();
    // A fatal check, because the lines below index h[0] to h[4].
    ASSERT_EQ(h.size(), 5u);
    EXPECT_TRUE(h[0].play && h[0].clip == "eat_3");
    EXPECT_TRUE(h[1].play && h[1].clip == "eat_3");
    EXPECT_TRUE(h[2].play && h[2].clip == "button");
    EXPECT_TRUE(!h[3].play && h[3].clip == "eat_3");
    EXPECT_TRUE(!h[4].play && h[4].clip == "music");
}

TEST_F(SoundManager, UnknownNameLogsAndPlaysNothing) {
    AudioManager* m = Make();
    engine::Audio::clearHistory();
    // Lookup is exact: wrong case, a number past kill_9, an empty name and a trailing space all
    // miss. Each must log its own message once, and the empty name gives a message with two spaces
    // in a row.
    for (const char* name : {"Eat_1", "kill_10", "", "music "}) {
        m->Play(name);
        EXPECT_EQ(engine::Log::count(std::string("Sound: ") + name + " not found!"), 1u) << name;
    }
    EXPECT_TRUE(Events().empty());
}

TEST_F(SoundManager, SecondCopyRemovesItselfAndTheFirstSurvivesSceneLoads) {
    world->registerScene("main",
                         [](engine::World& w) { w.createObject("AudioManager")->AddComponent<AudioManager>(); });
    world->loadSceneNow("main");
    world->step();
    AudioManager* first = AudioManager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Plays("music"), 1);

    // Loading the scene again runs its builder again and so makes a second manager, while the
    // first has to outlive the scene it came from.
    world->loadSceneNow("main");
    world->step();
    world->step();
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_FALSE(first->gameObject()->isDestroyed());
    int managers = 0;
    // Destroyed roots are left out of the count, as one may still be listed among the world's
    // roots.
    for (auto& root : world->roots())
        if (root->GetComponent<AudioManager>() && !root->isDestroyed()) ++managers;
    EXPECT_EQ(managers, 1);
    // The copy did not start the music again.
    EXPECT_EQ(Plays("music"), 1);
}

TEST_F(SoundManager, ClipsAreSynthesizedOncePerProcess) {
    AudioManager* m = Make();
    // Taken before the first world is destroyed. A manager in a second world must hand back this
    // same clip, not an equal one synthesized again.
    engine::AudioClipRef clip = m->Find("death")->clip;
    world.reset();
    EXPECT_EQ(AudioManager::instance, nullptr);
    world = std::make_unique<engine::World>();
    AudioManager* again = Make();
    EXPECT_EQ(again->Find("death")->clip, clip);
}

TEST_F(SoundManager, SceneCanSupplyItsOwnList) {
    // Fields set by the scene builder are visible in Awake.
    world->registerScene("custom", [](engine::World& w) {
        auto* a = w.createObject("AudioManager")->AddComponent<AudioManager>();
        Sound beep;
        beep.name = "beep";
        beep.clip = engine::AudioClip::make("beep", art::synthesize("button"));
        beep.volume = 0.3f;
        beep.pitch = 1.5f;
        // Filled in after AddComponent has returned, so the manager must not build its sources
        // before the scene's builder is done with it.
        a->sounds.push_back(beep);
    });
    world->loadSceneNow("custom");
    world->step();
    AudioManager* a = AudioManager::instance;
    ASSERT_NE(a, nullptr);
    // Still one entry after start-up: a supplied list replaces the built-in sounds instead of
    // being added to them, which is why "music" is unknown further down.
    ASSERT_EQ(a->sounds.size(), 1u);
    EXPECT_FLOAT_EQ(a->sounds[0].source->volume, 0.3f);
    EXPECT_FLOAT_EQ(a->sounds[0].source->pitch, 1.5f);
    a->Play("beep");
    EXPECT_EQ(Plays("beep"), 1);
    a->Play("music");
    EXPECT_TRUE(engine::Log::contains("Sound: music not found!"));
}
