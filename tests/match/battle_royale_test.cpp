// The battle royale through the real scene: its opening from the menu, the closing zone,
// the count of opponents, the place and frags and their rewards, the win, and the way on
// to the next match.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "engine/media/audio.h"
#include "match/auto_driver.h"
#include "match/br_zone_controller.h"
#include "match/loopback_server.h"
#include "match/match_dump.h"
#include "match/match_fixture.h"
#include "progression/xp_manager.h"
#include "ui/gui_manager.h"

using namespace match_test;

namespace {

constexpr const char* kResultPopup = "Canvas/BattleRoyalePopup";
constexpr const char* kContinue = "Canvas/BattleRoyalePopup/Window/ContinueButton";

// A battle royale opened from the menu as a player opens it.
class BRMatch : public MatchWorld {
public:
    // A profile at level 3, where the battle royale is open.
    BRMatch() {
        // The level is stored before the scene loads, so whatever reads it during loading already
        // finds 3.
        Prefs::SetInt("currentXpLevel", 3);
        world->loadSceneNow("main");
    }
    // The menu's control, the connectivity check (no address: connected), the plain start.
    void open() {
        Items::setCurrentXpLevel(3);  // the mode opens at level 3
        // Two frames let the menu take in the level before its button is pressed.
        step(2);
        ASSERT_TRUE(press("Canvas/MainMenu/BattleRoyaleButton"));
        // The popup waits for the connectivity check, so this polls for up to 600 frames instead
        // of counting on a fixed one. open() and start() return void because the ASSERT macros
        // need it.
        ASSERT_TRUE(stepUntil([&] { return shown("Canvas/DoubleMassPopup"); }, 600));
        ASSERT_TRUE(press("Canvas/DoubleMassPopup/PlainStartButton"));
    }
    // Open and play until the zone moves (5.5 s after the start).
    void start() {
        open();
        // The limit is 6 s of frames, half a second more than the zone needs. The wait ends in the
        // frame where the zone begins to move, so the bound has already taken its first step when
        // a test goes on.
        ASSERT_TRUE(stepUntil([&] { return Params::isZoneMove; }, 6 * 60));
    }
    // Gives a list of its own, apart from allPlayers, so a caller can kill bots while walking it.
    // The order is that of allPlayers.
    std::vector<Player*> liveBots() const {
        std::vector<Player*> out;
        for (Player* p : gm().allPlayers)
            if (!p->IsPlayer() && !p->isDead) out.push_back(p);
        return out;
    }
    // Bots cut down by other bots until `left` remain; the frame step takes them out.
    void leaveBots(int left) {
        std::vector<Player*> bots = liveBots();
        // Spares the first `left` bots: with 50 alive and `left` at 7, indexes 7 to 49 fall. If no
        // more than `left` are alive, nothing happens. The false keeps these deaths from counting
        // as the player's frags.
        for (size_t i = size_t(left); i < bots.size(); ++i) bots[i]->Loose(1, false);
        step();
    }
    // Ends the player's snake without the player's head being the cause. A test that calls this
    // must not have called keepPlayerAlive.
    void killPlayer() {
        gm().myPlayer->Loose(1, false);
        step();
    }
    // Searches the whole audio history for a started clip of exactly this name, so a test that
    // cares when a sound came must clear the history first.
    bool played(const std::string& sound) const {
        for (const auto& e : engine::Audio::history())
            if (e.play && e.clip == sound) return true;
        return false;
    }
    std::string shownPlace() const { return TextAt(*this, "Canvas/BattleRoyalePopup/Window/PlaceRow/Value"); }
};

// GoogleTest builds a new fixture for each TEST_F, so each gets its own world. Params are static
// and outlive it, which is why the first test can plant stale values. Tests that need several
// matches, or a driver, build BRMatch themselves with plain TEST.
class BattleRoyale : public ::testing::Test {
protected:
    BRMatch m;
};

}  // namespace

TEST_F(BattleRoyale, OpensWithTheSearchThenFiftyLongerBotsInTheLargeArena) {
    // What an earlier battle royale left behind is reset by the opening.
    Params::brFrags = 9;
    Params::brPlace = 3;
    Params::maxSizeBR = 60;
    m.open();
    EXPECT_EQ(m.gm()._GameMode, GameMode::BattleRoyale);
    EXPECT_TRUE(m.shown("Canvas/BRSearchPlayersPopup"));
    EXPECT_TRUE(m.shown("Canvas/MainMenu"));
    // Times add up from the plain start: the search still shows at 3.9 s and is gone at 4.1 s, the
    // match runs by 5.1 s, and the zone moves by 5.6 s.
    m.seconds(3.9f);
    EXPECT_TRUE(m.shown("Canvas/BRSearchPlayersPopup"));
    m.seconds(0.2f);
    EXPECT_FALSE(m.shown("Canvas/BRSearchPlayersPopup"));
    EXPECT_FALSE(m.shown("Canvas/MainMenu"));
    EXPECT_TRUE(m.shown("Canvas/Fader"));
    // The menu is hidden behind the fader, but the state changes only once the match really
    // begins.
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);

    m.seconds(1.0f);
    ASSERT_EQ(m.gm().gameState, GameState::InGame);
    EXPECT_EQ(m.bots(), 50);
    // The player stands behind the 50 bots in the list, so code here finds it through myPlayer or
    // IsPlayer(), not at index 0.
    EXPECT_EQ(m.gm().allPlayers.back(), m.gm().myPlayer);
    for (Player* p : m.gm().allPlayers) {
        if (p->IsPlayer()) continue;
        // Drawn from 60..99 at match time 0, then 30 more.
        EXPECT_GE(p->length, 90.0f);
        EXPECT_LT(p->length, 130.0f);
    }
    EXPECT_EQ(Params::brFrags, 0);
    // The place starts at the opponents plus one: 50 + 1.
    EXPECT_EQ(Params::brPlace, 51);
    // The countdown of the classic match does not run in this mode.
    EXPECT_FALSE(BattleTimer::isStart);
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelBR"));

    m.seconds(0.5f);
    EXPECT_TRUE(Params::isZoneMove);
    EXPECT_TRUE(m.shown("Canvas/HUD/PanelBR"));
    EXPECT_FALSE(m.shown("Canvas/HUD/PanelClassic"));
    EXPECT_FALSE(m.shown("Canvas/Fader"));
    EXPECT_TRUE(m.shown("BRZone"));
    // Less than 150 shows that the zone has taken its first step, not merely been switched on.
    EXPECT_LT(Params::maxSizeBR, 150.0f);

    nlohmann::ordered_json br = dumpGame()["br"];
    EXPECT_EQ(br["playersLeft"], m.gm().playersBRLeftCount);
    EXPECT_EQ(br["brPlace"], Params::brPlace);
    EXPECT_EQ(br["isZoneMove"], true);
    EXPECT_NEAR(br["maxSizeBR"].get<double>(), Params::maxSizeBR, 1e-4);
    // The walls start at 150, and the tolerance leaves room for the little they may have moved by
    // now.
    EXPECT_NEAR(br["topWall"][1].get<double>(), 150.0, 0.2);
    EXPECT_NEAR(br["rightWall"][0].get<double>(), 150.0, 0.2);
}

TEST_F(BattleRoyale, EvenTheFirstMatchOfAProfileChecksTheConnection) {
    LoopbackServer server(LoopbackServer::Mode::Answer503);
    engine::Settings::set("connectivity_check_url", server.url());
    Items::setCurrentXpLevel(3);
    m.step(2);
    // Makes sure the profile has no match behind it, which is the case this test is about.
    ASSERT_EQ(Prefs::GetInt("battleCount", 0), 0);
    ASSERT_TRUE(m.press("Canvas/MainMenu/BattleRoyaleButton"));
    EXPECT_TRUE(m.shown("Canvas/Loader"));
    m.stepWhileConnecting();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(m.shown("Canvas/NoInternetPopup"));
    EXPECT_FALSE(m.shown("Canvas/DoubleMassPopup"));
    // Six seconds is longer than a start takes, so a match that opened late in spite of the
    // refusal would show up here.
    m.seconds(6);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_TRUE(m.gm().allPlayers.empty());
}

TEST_F(BattleRoyale, ZoneShrinksIn501StepsToNear49Point8AfterAbout200Seconds) {
    m.start();
    // A death would end the match long before the 200 s are over.
    m.keepPlayerAlive();
    BRZoneController* zone = m.gm().zoneController;
    ASSERT_NE(zone, nullptr);
    const double startedAt = m.world->time();
    // Holds the distinct bounds, beginning with the one after the first step. The 501 expected
    // below are this one and 500 more, which over about 200 s makes one step every 0.4 s.
    std::set<float> bounds{Params::maxSizeBR};
    double endedAt = -1;
    int headsOutside = 0;
    // Runs 205 s, some 5 s past the expected end, so a zone that failed to stop would add more
    // bounds to the set.
    for (int frame = 0; frame < 205 * 60; ++frame) {
        // The zone steps after the snakes have moved: each head keeps the bound it moved under.
        const float bound = Params::maxSizeBR;
        m.step();
        bounds.insert(Params::maxSizeBR);
        for (Player* p : m.gm().allPlayers) {
            if (p->isDead || !p->head) continue;
            engine::Vec3 h = p->head->Position();
            if (h.x < 0 || h.y < 0 || h.x > bound || h.y > bound) ++headsOutside;
        }
        // Keeps the first frame in which the zone stands still; -1 means that it has not stopped
        // yet.
        if (endedAt < 0 && !Params::isZoneMove) endedAt = m.world->time();
    }
    EXPECT_EQ(headsOutside, 0);
    EXPECT_EQ(bounds.size(), 501u);
    EXPECT_NEAR(Params::maxSizeBR, 49.8f, 0.01f);
    ASSERT_GT(endedAt, 0);
    EXPECT_NEAR(endedAt - startedAt, 200.0, 1.0);
    // The walls moved with the bound and stopped with it.
    EXPECT_NEAR(zone->topWall->position().y, 50.0f, 0.6f);
    EXPECT_NEAR(zone->rightWall->position().x, 50.0f, 0.6f);
    // The top wall moves down only: its x stays at 75, the middle of the 150 wide arena.
    EXPECT_FLOAT_EQ(zone->topWall->position().x, 75.0f);
    const float stoppedAt = zone->topWall->position().y;
    m.seconds(2);
    EXPECT_EQ(zone->topWall->position().y, stoppedAt);
    // The set is sorted, so its first member is the smallest bound seen. Equality means the zone
    // never widened again.
    EXPECT_EQ(Params::maxSizeBR, *bounds.begin());
}

TEST_F(BattleRoyale, ResultPaysThePlaceAndEachFrag) {
    // The place pays (51 - place) / 2 rounded down, and each frag pays 3. Place 10 with 4 frags
    // gives 41 / 2 = 20 and 12, so 32 in all; places 50 and 51 pay nothing.
    struct Case {
        int place, frags, placeReward, fragsReward;
    } cases[] = {{1, 0, 25, 0}, {2, 1, 24, 3}, {3, 0, 24, 0}, {10, 4, 20, 12},
                 {49, 0, 1, 0}, {50, 2, 0, 6}, {51, 0, 0, 0}, {1, 50, 25, 150}};
    m.step(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Params::brPlace = c.place;
        Params::brFrags = c.frags;
        m.gm().guiManager->ShowBRResultPopUp();
        EXPECT_EQ(m.shownPlace(), std::to_string(c.place));
        EXPECT_EQ(TextAt(m, "Canvas/BattleRoyalePopup/Window/FragsRow/Value"), std::to_string(c.frags));
        EXPECT_EQ(TextAt(m, "Canvas/BattleRoyalePopup/Window/PlaceRow/Reward"), "+" + std::to_string(c.placeReward));
        EXPECT_EQ(TextAt(m, "Canvas/BattleRoyalePopup/Window/FragsRow/Reward"), "+" + std::to_string(c.fragsReward));
        EXPECT_EQ(Params::brTotalReward, c.placeReward + c.fragsReward);
        // Closed again so that the next case opens the popup afresh.
        m.find(kResultPopup)->SetActive(false);
    }
}

TEST_F(BattleRoyale, PlayerDyingFirstTakesPlace51) {
    m.start();
    ASSERT_EQ(m.gm().playersBRLeftCount, 50);
    m.killPlayer();
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    // The player's own death lowers neither the count nor the place.
    EXPECT_EQ(Params::brPlace, 51);
    EXPECT_EQ(m.gm().playersBRLeftCount, 50);
    EXPECT_FALSE(m.shown(kResultPopup));
    // The result comes 3 s after the death: not yet at 2.9 s, but there at 3.1 s.
    m.seconds(2.9f);
    EXPECT_FALSE(m.shown(kResultPopup));
    m.seconds(0.2f);
    ASSERT_TRUE(m.shown(kResultPopup));
    // Bots may still have cut each other in those 3 seconds: the place is the one now.
    EXPECT_EQ(Params::brPlace, m.gm().playersBRLeftCount + 1);
    EXPECT_EQ(m.shownPlace(), std::to_string(Params::brPlace));
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
}

TEST(BattleRoyalePlace, IsOneMoreThanTheOpponentsStillAlive) {
    for (int k : {1, 7, 30}) {
        SCOPED_TRACE(k);
        BRMatch m;
        m.start();
        m.leaveBots(k);
        EXPECT_EQ(m.gm().playersBRLeftCount, k);
        EXPECT_EQ(m.bots(), k);  // dead bots are not replaced
        EXPECT_EQ(Params::brPlace, k + 1);
        m.killPlayer();
        EXPECT_EQ(Params::brPlace, k + 1);
        m.seconds(3.1f);
        ASSERT_TRUE(m.shown(kResultPopup));
        // Compared with the count of this moment, not with k, because bots can still fall while
        // the result is awaited.
        EXPECT_EQ(m.shownPlace(), std::to_string(m.gm().playersBRLeftCount + 1));
        // Killed by the last bot: the count stays at 1, no win.
        if (k == 1) {
            EXPECT_EQ(m.shownPlace(), "2");
        }
        EXPECT_FALSE(m.shown("Canvas/WinBR"));
    }
}

TEST_F(BattleRoyale, APlayersKillCountsOnceAsAFragAndAnOpponentLess) {
    m.start();
    Player* victim = m.liveBots().front();
    victim->Loose(2, true);  // cut by the player's head
    m.step();
    EXPECT_EQ(m.gm().playersBRLeftCount, 49);
    EXPECT_EQ(Params::brPlace, 50);
    EXPECT_EQ(Params::brFrags, 1);
    EXPECT_EQ(XpManager::instance->KillCount(), 1);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelBR/Counters/PlayersLeft"), "49");
    EXPECT_EQ(TextAt(m, "Canvas/HUD/PanelBR/Counters/Frags"), "1");
    EXPECT_EQ(m.bots(), 49);
    m.seconds(1);
    // Other bots may have died in this second, so the two counts are compared with each other and
    // not with 49.
    EXPECT_EQ(m.bots(), m.gm().playersBRLeftCount);
}

TEST_F(BattleRoyale, LastOpponentDownShowsTheWinThenTheResultAndGoesOn) {
    m.start();
    m.keepPlayerAlive();
    std::vector<Player*> bots = m.liveBots();
    // Starts at 1 to spare bots[0], and passes false so that the last kill remains the only frag.
    for (size_t i = 1; i < bots.size(); ++i) bots[i]->Loose(1, false);
    m.step();
    ASSERT_EQ(m.gm().playersBRLeftCount, 1);
    // Cleared here so that the sounds found below come from the last kill.
    engine::Audio::clearHistory();
    bots[0]->Loose(1, true);
    m.step();
    EXPECT_TRUE(m.shown("Canvas/WinBR"));
    EXPECT_TRUE(m.played("firework"));
    EXPECT_TRUE(m.played("you_win"));
    EXPECT_EQ(m.gm().gameState, GameState::InGame);
    // The banner runs for 3 s before the match is over, and the result follows 3 s later; the
    // extra 0.05 s steps just past each limit.
    m.seconds(3.05f);
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    m.seconds(3.05f);
    ASSERT_TRUE(m.shown(kResultPopup));
    EXPECT_EQ(m.shownPlace(), "1");
    EXPECT_EQ(Params::brFrags, 1);
    EXPECT_EQ(Params::brTotalReward, 25 + 3);

    int loads = m.world->sceneLoads();
    const int coins = Items::coinCountPlayerHas();
    m.recordScreens = true;
    ASSERT_TRUE(m.press(kContinue));
    m.step();
    EXPECT_FALSE(m.shown(kResultPopup));
    m.walkEndOfMatch();  // the roulette and the screens after it follow
    // Guards the three-element range below; later screens may vary and are not compared.
    ASSERT_GE(m.screensShown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(m.screensShown.begin(), m.screensShown.begin() + 3),
              (std::vector<std::string>{"RoulettePopup", "LocationProgressPopup", "StatisticsPopUp"}));
    // Pays 25 for the place and 3 for the frag, plus 50 for each level gained since 3: reaching
    // level 4 would make it 78.
    EXPECT_EQ(Items::coinCountPlayerHas(), coins + 28 + 50 * (Items::currentXpLevel() - 3)) << "the result's total";
    EXPECT_EQ(m.world->sceneLoads(), loads + 1);
    EXPECT_EQ(m.gm().gameState, GameState::MainMenu);
    EXPECT_EQ(m.gm()._GameMode, GameMode::FastGame);
    EXPECT_EQ(Params::brTotalReward, 28);  // what the roulette will take as its base
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
}

TEST_F(BattleRoyale, BotsFinishingEachOffAfterThePlayersDeathEndTheMatchOnce) {
    m.start();
    m.leaveBots(2);
    m.killPlayer();
    std::vector<Player*> bots = m.liveBots();
    ASSERT_EQ(bots.size(), 2u);
    // Both fall before the same step, so the count drops from 2 to 0 in one frame. With the player
    // already dead this is no win, though the place still works out as 0 + 1.
    bots[0]->Loose(1, false);
    bots[1]->Loose(1, false);
    m.step();
    EXPECT_EQ(m.gm().playersBRLeftCount, 0);
    EXPECT_FALSE(m.shown("Canvas/WinBR"));
    // Longer than the 3 + 3 s that a win takes to reach its result, so a second ending would have
    // raised the counters below to 2.
    m.seconds(7);
    EXPECT_TRUE(m.shown(kResultPopup));
    EXPECT_EQ(m.shownPlace(), "1");
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    EXPECT_EQ(Params::unlockAdsSkinCounter, 1);
}

TEST_F(BattleRoyale, QuittingDuringTheWinBannerEndsTheMatchOnce) {
    m.start();
    m.leaveBots(0);
    ASSERT_EQ(m.gm().playersBRLeftCount, 0);
    ASSERT_TRUE(m.shown("Canvas/WinBR"));
    // Set while the banner is up, so the quit and the win's own delayed ending both try to end the
    // match.
    Params::isQuit = true;  // the pause menu's quit
    m.seconds(1);
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
    // Goes well past the moment when the banner would have ended the match by itself.
    m.seconds(6);
    EXPECT_TRUE(m.shown(kResultPopup));
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
    EXPECT_EQ(Params::unlockAdsSkinCounter, 1);
}

TEST(BattleRoyaleDriver, PlaysBattleRoyalesOneAfterAnotherThroughTheResult) {
    BRMatch m;
    MatchAutoDriver driver = MatchAutoDriver::forMode("br");
    m.beforeStep = [&] {
        driver.step();
        // Each match ends early: the player's snake falls a few seconds into the zone.
        GameManager* gm = GameManager::instance;
        // The isDead check lets the snake fall once per match. The bound shrinks by about 100 in
        // 200 s, so it passes 147 some 6 s after the zone starts.
        if (gm && gm->gameState == GameState::InGame && gm->myPlayer && !gm->myPlayer->isDead &&
            Params::maxSizeBR < 147)
            gm->myPlayer->Loose(1, false);
    };
    auto secondBackInMenu = [&] {
        // The count already rises when a match ends, so the menu state is needed too, or the wait
        // would stop before the second result was walked through.
        return Prefs::GetInt("battleCount", 0) == 2 && m.gm().gameState == GameState::MainMenu;
    };
    ASSERT_TRUE(m.stepUntil(secondBackInMenu, 60 * 60));
    EXPECT_EQ(driver.quickMatchPresses(), 2);
    EXPECT_EQ(driver.plainStartPresses(), 2);
    EXPECT_EQ(std::count(driver.taken().begin(), driver.taken().end(), std::string("BattleRoyalePopup")), 2);
}
