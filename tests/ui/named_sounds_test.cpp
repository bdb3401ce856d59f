// Every named sound of the game played where the game plays it: the real scene is taken
// through each situation as a player meets it, and the sound player's record must show the
// situation's sounds together in one frame (and nothing of another situation's).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arena/collision_system.h"
#include "arena/player.h"
#include "engine/media/audio.h"
#include "match/battle_timer.h"
#include "match/match_fixture.h"
#include "match/tournament_manager.h"
#include "progression/items.h"
#include "progression/unlock_snake_controller.h"
#include "services/rewarded_placements.h"
#include "support/play_world.h"
#include "ui/audio_manager.h"

using namespace match_test;

namespace {

// The scene "main" on a profile far enough along for every mode, with coins to spend.
struct SoundWorld : play_test::PlayWorld {
    // The settings are written by a function handed to the base, and the two frames in the body
    // run once the base is complete, so a situation begins with a scene already going.
    SoundWorld()
        : PlayWorld([] {
              Prefs::SetInt("currentXpLevel", 3);
              Prefs::SetInt("battleCount", 1);
              Prefs::SetInt("coinCountPlayerHas", 100000);
              Prefs::SetInt("skinUnlockMax", 1);  // no ad-skin offer on the way
          }) {
        step(2);
    }
};

using Frames = std::map<long long, std::set<std::string>>;

// Groups the record by frame. Stops are dropped, a name played twice in one frame counts once, and
// a frame that played nothing has no entry. The map keeps the frames in rising order, which the
// ordered search in the test relies on.
Frames PlayedByFrame() {
    Frames out;
    for (const auto& e : engine::Audio::history())
        if (e.play) out[e.frame].insert(e.clip);
    return out;
}

// Text for a failure message: one line per frame, so frame 12 with eat_1 and jump reads "frame 12:
// eat_1 jump".
std::string Describe(const Frames& frames) {
    std::ostringstream s;
    for (const auto& [frame, names] : frames) {
        s << "\n  frame " << frame << ":";
        for (const std::string& n : names) s << " " << n;
    }
    return frames.empty() ? std::string(" nothing") : s.str();
}

// One of the alternatives ("eat_1|eat_2") was played in the frame.
bool PlayedOneOf(const std::set<std::string>& frame, const std::string& alternatives) {
    // Split at each bar and compared as whole names, so "kill" is not satisfied by "kill_1". A
    // name without a bar is its own single alternative.
    std::istringstream in(alternatives);
    for (std::string name; std::getline(in, name, '|');)
        if (frame.count(name)) return true;
    return false;
}

// One row of the table. The test runs prepare, clears the record, runs act and then reads what was
// played. An empty together list demands no sound, which leaves never as the whole check.
struct Situation {
    const char* name;
    std::function<void(SoundWorld&)> prepare;        // up to the moment; its sounds are not counted
    std::function<void(SoundWorld&)> act;            // the moment itself, and the frames after it
    // Each entry may hold alternatives split by bars. Every group needs a later frame than the one
    // before it, so the same name in two groups means two separate frames.
    std::vector<std::vector<std::string>> together;  // each group played within one frame, in order
    std::vector<std::string> never;                  // not played by the act at all
};

// Any one of the four satisfies the group. It works only in together, where entries are split at
// the bars.
const char* const kEat = "eat_1|eat_2|eat_3|eat_4";

// The table is built on the first call and kept. The shared lambdas capture nothing and are copied
// into the rows, so the rows stay valid after this function returns.
const std::vector<Situation>& Situations() {
    auto none = [](SoundWorld&) {};
    auto quickMatch = [](SoundWorld& m) { m.startQuickMatch(); };
    static const std::vector<Situation> list = {
        {"the music switch off and on again",
         [](SoundWorld& m) { m.open("Canvas/MainMenu/SettingsButton", "Canvas/SettingsPopup"); },
         [](SoundWorld& m) {
             // The first press turns the music off, which is recorded as a stop and so does not
             // count. The expected play of "music" has to come from the second press.
             ASSERT_TRUE(
                 m.find("Canvas/SettingsPopup/Window/MusicRow/Switch")->GetComponent<engine::ui::Toggle>()->press());
             m.step();
             ASSERT_TRUE(
                 m.find("Canvas/SettingsPopup/Window/MusicRow/Switch")->GetComponent<engine::ui::Toggle>()->press());
             m.step();
         },
         {{"music"}},
         {}},
        {"the fade into a quick match",
         none,
         [](SoundWorld& m) {
             ASSERT_TRUE(m.press("Canvas/MainMenu/QuickMatchButton"));
             // The limits are in frames, at 60 to the second: 600 frames wait ten seconds at most.
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/DoubleMassPopup"); }, 600));
             ASSERT_TRUE(m.press("Canvas/DoubleMassPopup/PlainStartButton"));
             m.step(2);
         },
         {{"whoosh_1"}},
         {}},
        {"the fade into a battle royale", none, [](SoundWorld& m) { m.startBattleRoyale(); }, {{"whoosh_1"}}, {}},
        {"the player's snake eats",
         quickMatch,
         [](SoundWorld& m) {
             m.feedPlayer();
             m.step();
         },
         {{kEat}},
         {}},
        {"a bot eats, a bot cuts a bot: no sound of the player's",
         quickMatch,
         [](SoundWorld& m) {
             // The first live bot eats and the last one is cut, so the match needs at least two
             // live bots for these to be different snakes.
             Player& bot = *m.liveBots().front();
             // 0.3 ahead of the first body part along the bot's heading: from (2, 0, 5) heading
             // (0, 0, 1) the egg lies at (2, 0, 5.3), in the bot's path.
             engine::Vec3 at = bot.bodyParts.front()->Position() + bot.direction() * 0.3f;
             CollisionSystem::instance->AddFood(m.world->instantiate(*CollisionSystem::instance->egg1, at));
             m.liveBots().back()->Loose(0, false);
             m.step();
         },
         {},
         {"eat_1", "eat_2", "eat_3", "eat_4", "kill", "kill_1"}},
        {"the player dashes",
         quickMatch,
         [](SoundWorld& m) {
             m.gm().myPlayer->StartFireJoystick();
             m.step();
         },
         {{"jump"}},
         {}},
        {"the ghost booster",
         [](SoundWorld& m) {
             m.startQuickMatch();
             // Past the start's protection, which counts as a running ghost.
             ASSERT_TRUE(m.stepUntil([&] { return !m.gm().myPlayer->isUsingGhostBooster; }, 10 * 60));
         },
         [](SoundWorld& m) {
             ASSERT_TRUE(m.press("Canvas/HUD/GhostBoosterButton"));
             m.step();
         },
         {{"ghost"}},
         {"growth"}},
        {"the double-grow booster",
         quickMatch,
         [](SoundWorld& m) {
             ASSERT_TRUE(m.press("Canvas/HUD/GrowBoosterButton"));
             m.step();
         },
         {{"growth"}},
         {"ghost"}},
        {"the first kill", quickMatch, [](SoundWorld& m) { m.kill(1); }, {{"kill", "kill_1"}}, {"kill_2"}},
        {"the third kill",
         [](SoundWorld& m) {
             m.startQuickMatch();
             // Two kills before the record is cleared make the act's kill the third. The never
             // list names the neighbouring sounds, so a count that is off by one fails.
             m.kill(2);
         },
         [](SoundWorld& m) { m.kill(1); },
         {{"kill", "kill_3"}},
         {"kill_1", "kill_2", "kill_4"}},
        {"the tenth kill",
         [](SoundWorld& m) {
             m.startQuickMatch();
             // Nine kills beforehand make the act's kill the tenth. There is no sound numbered
             // ten, and either of the two highest is accepted.
             m.kill(9);
         },
         [](SoundWorld& m) { m.kill(1); },
         {{"kill", "kill_8|kill_9"}},
         {"kill_1", "kill_7"}},
        {"the player's snake dies, and the end of the match",
         [](SoundWorld& m) {
             Prefs::SetFloat("locProgress", 0.8f);     // this match fills the location bar
             Prefs::SetInt("currentInterXp", 100000);  // and reaches the next level
             m.startQuickMatch();
             m.seconds(2);
         },
         [](SoundWorld& m) {
             // One frame follows the death, and the three sounds of the first group must share a
             // frame. The later groups come from the end screens, walked through below in the
             // order they appear.
             m.gm().myPlayer->Loose(1, false);
             m.step();
             // The roulette stopped for the multiplied reward, which the watched video pays.
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/RoulettePopup"); }, 600));
             ASSERT_TRUE(m.press("Canvas/RoulettePopup/Window/RoulettePanel/StopButton"));
             // Delivers the reward directly, with no video played.
             ASSERT_TRUE(RewardedPlacements::Pay(5));
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/LocationProgressPopup"); }, 200));
             // A player takes a moment before each press.
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/LocationProgressPopup/Window/CloseButton"); }, 200));
             m.seconds(0.5f);
             ASSERT_TRUE(m.press("Canvas/LocationProgressPopup/Window/CloseButton"));
             m.seconds(0.5f);
             ASSERT_TRUE(m.press("Canvas/DoubleXpPopup/Window/NoThanksButton"));
             m.step();
             // Shows that the walk got as far as the level pop-up, so a missing "newLevel" points
             // to the sound and not to a screen that was never reached.
             ASSERT_TRUE(m.shown("Canvas/PopUpXpLevelReached"));
         },
         {{"death", "lose", "you_lose"}, {"collect"}, {"progress"}, {"newLevel"}, {"newLevel"}},
         {"you_win", "firework"}},
        {"the boss defeated",
         [](SoundWorld& m) {
             m.keepPlayerAlive();
             m.startQuickMatch();
             // Skips most of the wait for the boss. The clock gains 0.5 in 30 frames, so the 60
             // frames allowed below carry it from 89.5 to about 90.5.
             BattleTimer::timer = 89.5f;
             ASSERT_TRUE(m.stepUntil([] { return Params::isBossBattle; }, 60));
             // Lets the opening of the boss battle pass while sounds are not yet counted.
             m.seconds(4.2f);
         },
         [](SoundWorld& m) {
             // This relies on the order of the list: the player's snake is at index 0 and the boss
             // at index 1.
             m.gm().allPlayers[1]->Loose(0, true);
             m.step();
         },
         {{"firework", "you_win"}},
         {"you_lose"}},
        {"the battle royale won",
         [](SoundWorld& m) {
             m.startBattleRoyale();
             m.keepPlayerAlive();
             // The list is taken once, before anyone dies, so the indexes hold during the loop.
             // Starting at 1 spares the first bot: of five, four die here and the act cuts the
             // last.
             std::vector<Player*> bots = m.liveBots();
             for (size_t i = 1; i < bots.size(); ++i) bots[i]->Loose(1, false);
             m.step();
         },
         [](SoundWorld& m) {
             m.liveBots().front()->Loose(1, true);
             m.step();
         },
         {{"firework", "you_win"}},
         {"you_lose"}},
        {"a tournament round won",
         [](SoundWorld& m) { m.startTournament(); },
         [](SoundWorld& m) { m.winTournamentRound(); },
         {{"firework", "you_win"}},
         {}},
        {"the tournament won",
         [](SoundWorld& m) {
             m.startTournament();
             for (int round = 1; round <= 3; ++round) {
                 m.winTournamentRound();
                 m.nextTournamentRound();
             }
             // Stops one kill short of winning the last round: with a limit of 5, four kills
             // happen here and the act makes the fifth.
             m.kill(m.gm()._TournamentManager->maxKills - 1);
         },
         [](SoundWorld& m) {
             m.kill(1);
             ASSERT_TRUE(m.stepUntil([&] { return m.shown("Canvas/TournamentEndPopup"); }, 600));
             m.step();
         },
         // The last round's pop-up cheers first; the end pop-up only with the firework.
         {{"firework", "you_win"}, {"firework"}},
         {}},
        {"a booster bought",
         [](SoundWorld& m) { m.open("Canvas/MainMenu/BoostersButton", "Canvas/BoosterPopup"); },
         [](SoundWorld& m) { ASSERT_TRUE(m.press("Canvas/BoosterPopup/Window/GhostColumn/BuyButton")); },
         {{"upgrade"}},
         {"button"}},
        {"a snake upgrade bought",
         [](SoundWorld& m) { m.open("Canvas/MainMenu/UpgradesButton", "Canvas/UpgradePopup"); },
         [](SoundWorld& m) { ASSERT_TRUE(m.press("Canvas/UpgradePopup/Window/Track2/BuyButton")); },
         {{"upgrade"}},
         {"button"}},
        {"a skin bought with coins",
         [](SoundWorld& m) { m.open("Canvas/MainMenu/SkinButton", "Canvas/SkinShop"); },
         [](SoundWorld& m) { ASSERT_TRUE(m.press("Canvas/SkinShop/PremiumGrid/Content/SkinCard2/BuyButton")); },
         {{"upgrade"}},
         {}},
        {"a skin selected, then the chosen skin cancelled",
         [](SoundWorld& m) {
             Items::UnlockPrimativeSkin(1);
             // Loads the scene again after the unlock, so the shop is opened by a scene that
             // started with skin 1 already owned.
             m.world->loadSceneNow("main");
             m.step(2);
             m.open("Canvas/MainMenu/SkinButton", "Canvas/SkinShop");
         },
         [](SoundWorld& m) {
             ASSERT_TRUE(m.press("Canvas/SkinShop/PremiumGrid/Content/SkinCard1/UseButton"));
             // The step between the presses puts the two clicks in different frames. In one frame
             // they would merge into a single "button" and the second group would find nothing.
             m.step();
             ASSERT_TRUE(m.press("Canvas/SkinShop/PremiumGrid/Content/SkinCard1/CancelButton"));
             m.step();
         },
         {{"button"}, {"button"}},
         {"upgrade"}},
        {"an ad skin's reward shown",
         [](SoundWorld& m) {
             // Takes back the setting with which SoundWorld holds off the ad-skin offer; the scene
             // is then loaded again without it.
             Prefs::DeleteKey("skinUnlockMax");
             m.world->loadSceneNow("main");
             m.step(2);
             UnlockSnakeController::instance->ShowOfferForAds();
             m.step();
         },
         [](SoundWorld& m) {
             ASSERT_TRUE(RewardedPlacements::Pay(4));  // what the watched video pays
             m.step();
         },
         {{"upgrade"}},
         {}},
    };
    return list;
}

// Each situation gets a new world. A wrong or missing sound is noted and the next situation still
// runs, while a situation that cannot be reached ends the whole test.
TEST(NamedSounds, EachSituationPlaysItsSoundsWhereTheGamePlaysThem) {
    for (const Situation& s : Situations()) {
        SCOPED_TRACE(s.name);
        engine::Audio::clearHistory();
        SoundWorld m;
        s.prepare(m);
        // An ASSERT inside prepare or act returns only from that lambda, so the failure has to be
        // looked for here before going on.
        if (::testing::Test::HasFatalFailure()) return;
        // Drops the sounds of loading and of prepare, leaving only those of the act.
        engine::Audio::clearHistory();
        s.act(m);
        if (::testing::Test::HasFatalFailure()) return;
        const Frames frames = PlayedByFrame();
        auto it = frames.begin();
        for (const std::vector<std::string>& group : s.together) {
            auto all = [&](const std::set<std::string>& frame) {
                return std::all_of(group.begin(), group.end(),
                                   [&](const std::string& n) { return PlayedOneOf(frame, n); });
            };
            // Takes the earliest frame from the current position that holds the whole group; other
            // sounds in that frame do no harm. With frames 40 {firework, you_win} and 95
            // {firework}, the tournament's first group takes 40 and its second takes 95.
            it = std::find_if(it, frames.end(), [&](const auto& f) { return all(f.second); });
            if (it == frames.end()) {
                ADD_FAILURE() << "the group starting with " << group.front()
                              << " never played together (after the ones before it); played:" << Describe(frames);
                // The position is now at the end and must not be moved further, and later groups
                // could not match anyway.
                break;
            }
            ++it;
        }
        // Looks at all frames of the act, matched or not. Names are compared as they stand, so
        // bars have no meaning in a never list.
        for (const std::string& n : s.never)
            for (const auto& [frame, names] : frames)
                EXPECT_EQ(names.count(n), 0u) << n << " played in frame " << frame;
    }
}

TEST(NamedSounds, TheMusicStartsOnceAtLaunchAndPlaysOnOverSceneLoads) {
    // Cleared before the world is built, so that the start of the music at launch is in the
    // record.
    engine::Audio::clearHistory();
    SoundWorld m;
    m.world->loadSceneNow("main");  // the sound player lives on: no second start
    m.step(2);
    int plays = 0, stops = 0;
    // Reads the record itself, since grouping by frame would lose the stops and merge two starts
    // in one frame.
    for (const auto& e : engine::Audio::history()) {
        if (e.clip != "music") continue;
        (e.play ? plays : stops) += 1;
    }
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(stops, 0);
}

TEST(NamedSounds, EveryNameThePartsPlayIsInTheSoundList) {
    SoundWorld m;
    // Written out by hand: a sound name added to the table above belongs here too.
    const char* names[] = {"music",  "button", "upgrade",  "collect",  "newLevel", "progress", "whoosh_1", "eat_1",
                           "eat_2",  "eat_3",  "eat_4",    "jump",     "ghost",    "growth",   "kill",     "kill_1",
                           "kill_2", "kill_3", "kill_4",   "kill_5",   "kill_6",   "kill_7",   "kill_8",   "kill_9",
                           "death",  "lose",   "you_lose", "firework", "you_win"};
    for (const char* n : names) EXPECT_NE(AudioManager::instance->Find(n), nullptr) << n;
}

TEST(NamedSounds, ASoundMissingFromTheListIsLoggedAndTheMatchGoesOn) {
    SoundWorld m;
    m.startQuickMatch();
    // A reference to the live manager's own list, so the removal takes effect for the running
    // match.
    auto& sounds = AudioManager::instance->sounds;
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(), [](const Sound& s) { return s.name == "jump"; }),
                 sounds.end());
    engine::Audio::clearHistory();
    engine::Log::clear();
    const int partsBefore = m.gm().myPlayer->partCount();
    m.gm().myPlayer->StartFireJoystick();
    m.step(10);
    // Exactly one message over the ten frames: a dash logs the missing sound once, not on every
    // frame.
    EXPECT_EQ(engine::Log::count("Sound: jump not found!"), 1u);
    for (const auto& [frame, names] : PlayedByFrame()) EXPECT_EQ(names.count("jump"), 0u) << frame;
    EXPECT_EQ(m.gm().myPlayer->partCount(), partsBefore - 1);  // the dash still costs its part
    EXPECT_EQ(m.gm().gameState, GameState::InGame);
}

}  // namespace
