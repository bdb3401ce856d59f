// The tournament through the real scene: its screen behind the connectivity check, the four
// rounds with their targets and coins, the revive, the win and its skins, and the way back.
#include <gtest/gtest.h>


#include "match/match_fixture.h"
#include "match/tournament_manager.h"
#include "progression/skin_manager.h"
#include "scenes/loader_scene.h"
#include "match/loopback_server.h"

using namespace match_test;

namespace {

constexpr const char* kScreen = "Canvas/TournamentScreen";
constexpr const char* kRoundPopup = "Canvas/TournamentRoundPopup";
constexpr const char* kRevive = "Canvas/RevivePopup";
constexpr const char* kEnd = "Canvas/TournamentEndPopup";

// Plays the mode the way a user does, by pressing buttons and stepping frames, so each helper
// leaves the scene where the next one expects it: open() ends in a running first round, winRound()
// on the round popup, nextRound() in the round after. An ASSERT that fails inside a helper returns
// from that helper alone; the test itself goes on.
class TournamentWorld : public MatchWorld {
public:
    TournamentWorld() {
        world->registerScene("Loader", buildLoaderScene);  // where a finished tournament goes
        Items::setCurrentXpLevel(3);  // the mode opens at level 3
        Prefs::SetInt("battleCount", 1);
    }
    TournamentManager& tm() const { return *gm()._TournamentManager; }
    // From the menu to the first round's play.
    void open() {
        step(2);
        ASSERT_TRUE(press("Canvas/MainMenu/TournamentButton"));
        // The screen comes up only once the connectivity check has answered, so this waits for it
        // instead of expecting it right after the press.
        ASSERT_TRUE(stepUntil([&] { return shown(kScreen); }, 120));
        ASSERT_TRUE(press("Canvas/TournamentScreen/Window/StartButton"));
        playRound();
    }
    // The pre-round popup's 7 seconds, then the fade into the round.
    void playRound() {
        ASSERT_TRUE(shown("Canvas/CurrentRoundPopup"));
        // Stops a tenth of a second short of the 7 seconds, so the popup must still be up; the
        // wait below covers the rest and the fade.
        seconds(6.9f);
        ASSERT_TRUE(shown("Canvas/CurrentRoundPopup"));
        // A revived round starts while the state still reads InGame: wait for the new snake.
        ASSERT_TRUE(stepUntil(
            [&] { return gm().gameState == GameState::InGame && gm().myPlayer && !gm().myPlayer->isDead; }, 120));
        step(40);
    }
    // The player's snake cuts down `n` snakes.
    void kill(int n) {
        // Takes the first living bot, one per frame. The break keeps a pass to a single kill and
        // stops reading allPlayers once Loose has run. Because of the replacements, n may be
        // larger than the number of bots in the arena. A pass that finds no living bot only steps,
        // and its kill is missing from the count.
        for (int i = 0; i < n; ++i) {
            for (Player* p : gm().allPlayers)
                if (!p->IsPlayer() && !p->isDead) {
                    p->Loose(0, true);
                    break;
                }
            step();  // the frame step puts a new bot in its place
        }
    }
    void winRound() {
        // Kills the whole target, read once before the first kill, so it fits a round that still
        // stands at zero kills.
        kill(tm().maxKills);
        ASSERT_TRUE(shown(kRoundPopup));
    }
    void nextRound() {
        seconds(1.5f);
        // playRound() checks for the pre-round popup first, so this press has to bring it up. The
        // fourth round has no such button, and its win must not be followed by this helper.
        ASSERT_TRUE(press("Canvas/TournamentRoundPopup/Window/ContinueButton"));
        playRound();
    }
    void die() {
        // What follows a death, revive offer or end popup, is looked for only after this wait of
        // 1.1 seconds.
        gm().myPlayer->Loose(1, false);
        seconds(1.1f);
    }
};

}  // namespace

// Rounds one to three share the loop because each ends with the Continue button; the fourth is
// checked by hand after it. The purse goes 50, 80, 150, 300 and finally 600.
TEST(Tournament, FourRoundsWithTheirTargetsPayTheirCoinsAndWin) {
    TournamentWorld m;
    Items::setCoinCountPlayerHas(50);
    m.open();
    // After a won round, marks holds which of the first three cards are ticked and rewards which
    // still show their prize: after round 1, card 1 is ticked and cards 2 and 3 show theirs.
    struct Round {
        int target, coins;
        std::vector<bool> marks, rewards;
    } rounds[] = {{5, 30, {true, false, false}, {false, true, true}},
                  {10, 70, {true, true, false}, {false, false, true}},
                  {15, 150, {true, true, true}, {false, false, false}}};
    int coins = 50;
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(Params::currentTournametRound, r + 1);
        EXPECT_EQ(m.tm().maxKills, rounds[r].target);
        EXPECT_EQ(TextAt(m, "Canvas/HUD/TournamentUI/Kills"), "0/" + std::to_string(rounds[r].target));
        // One kill short of the target must change nothing: in round 1 four kills leave the game
        // running and the fifth ends it.
        m.kill(rounds[r].target - 1);
        EXPECT_FALSE(m.shown(kRoundPopup));
        EXPECT_EQ(m.gm().gameState, GameState::InGame);
        m.kill(1);  // the target ends the round at once
        ASSERT_TRUE(m.shown(kRoundPopup));
        EXPECT_EQ(m.gm().gameState, GameState::TournamentRoundOver);
        coins += rounds[r].coins;
        EXPECT_EQ(Items::coinCountPlayerHas(), coins);
        EXPECT_EQ(TextAt(m, "Canvas/TournamentRoundPopup/Window/Paid/Amount"), std::to_string(rounds[r].coins));
        for (int i = 0; i < 3; ++i) {
            std::string card = "Canvas/TournamentRoundPopup/Window/Round" + std::to_string(i + 1);
            EXPECT_EQ(m.shown(card + "/Mark"), bool(rounds[r].marks[size_t(i)])) << card;
            EXPECT_EQ(m.shown(card + "/Reward"), bool(rounds[r].rewards[size_t(i)])) << card;
        }
        // The round number moves on with the win, while the popup is still up, not with the press
        // of Continue.
        EXPECT_EQ(Params::currentTournametRound, r + 2);
        m.nextRound();
    }
    EXPECT_EQ(m.tm().maxKills, 25);
    m.winRound();
    EXPECT_FALSE(m.shown("Canvas/TournamentRoundPopup/Window/ContinueButton"));  // the win comes by itself
    // No button is pressed here: just over three seconds after the last kill the end popup has
    // replaced the round popup.
    m.seconds(3.05f);
    EXPECT_FALSE(m.shown(kRoundPopup));
    EXPECT_TRUE(m.shown("Canvas/TournamentEndPopup/Window/Win"));
    EXPECT_FALSE(m.shown("Canvas/TournamentEndPopup/Window/Over"));
    EXPECT_EQ(Items::coinCountPlayerHas(), 50 + 30 + 70 + 150 + 300);
    EXPECT_EQ(Prefs::GetInt("tournamentWins", 0), 1);
    // The counter is back at the first round before the end popup is closed, ready for another
    // tournament.
    EXPECT_EQ(Params::currentTournametRound, 1);

    ASSERT_TRUE(m.press("Canvas/TournamentEndPopup/Window/CloseButton"));
    // The scene name is read after one more frame, which lets the change to the Loader take place.
    m.step();
    EXPECT_FALSE(Params::isTournament);
    EXPECT_EQ(m.world->sceneName(), "Loader");
}

// The number of earlier wins picks the prize: 0 gives skin 2, 1 gives skin 3, 2 gives skin 5. From
// the fourth win on there are only coins, and the case of 7 earlier wins shows that the skins do
// not start over.
TEST(Tournament, TheFirstThreeWinsEarnSkinsTwoThreeAndFive) {
    struct Case {
        int winsBefore;
        int skin;  // 0: coins only
        const char* shown;
    } cases[] = {{0, 2, "FinalSkin1"}, {1, 3, "FinalSkin2"}, {2, 5, "FinalSkin3"}, {3, 0, "FinalCoins"}, {7, 0, "FinalCoins"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winsBefore);
        TournamentWorld m;
        Prefs::SetInt("tournamentWins", c.winsBefore);
        // A value no skin has, so the cases that pay only coins can show below that the selection
        // was left alone.
        Items::setLastSelectedSkinID(-1);
        m.open();
        for (int r = 1; r < 4; ++r) {
            m.winRound();
            m.nextRound();
        }
        m.winRound();
        m.seconds(3.05f);
        EXPECT_EQ(Prefs::GetInt("tournamentWins", 0), c.winsBefore + 1);
        // The win is counted both in the stored value and in the static copy, and the two have to
        // agree.
        EXPECT_EQ(Params::playerTournamentWins, c.winsBefore + 1);
        // Checks all four prizes each time, so a second one shown beside the right one fails too.
        for (const char* reward : {"FinalSkin1", "FinalSkin2", "FinalSkin3", "FinalCoins"})
            EXPECT_EQ(m.shown(std::string("Canvas/TournamentEndPopup/Window/Win/") + reward),
                      std::string(reward) == c.shown)
                << reward;
        // A won skin is unlocked, stored as the selection with its type, and already worn by the
        // SkinManager.
        if (c.skin) {
            EXPECT_TRUE(Items::SkinSetContains(Items::unlockedUniqueSkins(), c.skin));
            EXPECT_EQ(Items::lastSelectedSkinID(), c.skin);
            EXPECT_EQ(Items::lastSelectedSkinTypeIndex(), int(SkinType::unique));
            EXPECT_EQ(SkinManager::instance->selectedSkin.number, c.skin);
        } else {
            EXPECT_EQ(Items::lastSelectedSkinID(), -1);
        }
    }
}

TEST(Tournament, DyingInTheFirstRoundEndsItWithoutARevive) {
    TournamentWorld m;
    m.open();
    // Two of the five kills are not a won round, so the end popup below counts 0 rounds and 0
    // coins.
    m.kill(2);
    m.die();
    EXPECT_FALSE(m.shown(kRevive));
    EXPECT_TRUE(m.shown("Canvas/TournamentEndPopup/Window/Over"));
    EXPECT_EQ(TextAt(m, "Canvas/TournamentEndPopup/Window/Over/Rounds"), "0");
    EXPECT_EQ(TextAt(m, "Canvas/TournamentEndPopup/Window/Over/Coins"), "0");
    EXPECT_EQ(m.gm().gameState, GameState::GameOver);
}

TEST(Tournament, FromTheSecondRoundADeathOffersTheReviveAndDecliningEndsIt) {
    struct Case {
        int rounds;  // won before the death
        // The sum over the rounds won, with a plus sign: 30, then 30 + 70 = 100, then 100 + 150 =
        // 250. The test above expects a plain 0 when nothing was won.
        const char* paid;
    } cases[] = {{1, "+30"}, {2, "+100"}, {3, "+250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        TournamentWorld m;
        m.open();
        for (int r = 0; r < c.rounds; ++r) {
            m.winRound();
            m.nextRound();
        }
        m.die();
        ASSERT_TRUE(m.shown(kRevive));
        EXPECT_FALSE(m.shown(kEnd));
        // While the offer is open the match stands still: the HUD is hidden and the battle timer
        // is off.
        EXPECT_FALSE(m.shown("Canvas/HUD"));
        EXPECT_FALSE(BattleTimer::isStart);
        ASSERT_TRUE(m.press("Canvas/RevivePopup/Window/NoThanksButton"));
        EXPECT_FALSE(m.shown(kRevive));
        EXPECT_TRUE(m.shown("Canvas/TournamentEndPopup/Window/Over"));
        EXPECT_EQ(TextAt(m, "Canvas/TournamentEndPopup/Window/Over/Rounds"), std::to_string(c.rounds));
        EXPECT_EQ(TextAt(m, "Canvas/TournamentEndPopup/Window/Over/Coins"), c.paid);
    }
}

TEST(Tournament, TheReviveReplaysTheRoundFromNoKillsOnce) {
    TournamentWorld m;
    m.open();
    m.winRound();
    m.nextRound();
    // Four of the ten kills, so that the 0/10 expected below proves the count was reset.
    m.kill(4);
    m.die();
    ASSERT_TRUE(m.shown(kRevive));
    // Calls the reward directly, without playing a video. The pre-round popup must be up right
    // after it, as playRound() checks that first.
    m.gm().TournamentRevive();  // what the watched video pays
    EXPECT_TRUE(Params::isTournamentRevive);
    EXPECT_FALSE(m.shown(kRevive));
    m.playRound();
    EXPECT_EQ(Params::currentTournametRound, 2);
    EXPECT_EQ(m.tm().currentKills, 0);
    EXPECT_EQ(TextAt(m, "Canvas/HUD/TournamentUI/Kills"), "0/10");
    // A second death in any round ends the tournament.
    m.winRound();
    // Goes on to round three, where a death would offer the revive had it not been used already.
    m.nextRound();
    m.die();
    EXPECT_FALSE(m.shown(kRevive));
    EXPECT_TRUE(m.shown("Canvas/TournamentEndPopup/Window/Over"));
}

TEST(Tournament, ANewTournamentMayReviveAgain) {
    TournamentWorld m;
    // Set before open(), since starting a tournament is what has to clear it. A round is won
    // before the death because a death in the first round offers no revive anyway.
    Params::isTournamentRevive = true;  // used in the tournament before
    m.open();
    EXPECT_FALSE(Params::isTournamentRevive);
    m.winRound();
    m.nextRound();
    m.die();
    EXPECT_TRUE(m.shown(kRevive));
}

TEST(Tournament, NoConnectionShowsTheNoticeInsteadOfTheScreen) {
    // The server can be reached but answers 503, which must count as no connection. Declared
    // before the world, it is destroyed after it.
    LoopbackServer server(LoopbackServer::Mode::Answer503);
    TournamentWorld m;
    engine::Settings::set("connectivity_check_url", server.url());
    m.step(2);
    ASSERT_TRUE(m.press("Canvas/MainMenu/TournamentButton"));
    // The loader covers the wait from the press on, before any answer has come.
    EXPECT_TRUE(m.shown("Canvas/Loader"));
    m.stepWhileConnecting();
    // A single request: the failed check is not repeated by itself.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(m.shown("Canvas/NoInternetPopup"));
    EXPECT_FALSE(m.shown(kScreen));
}

// The same round is written in three ways, each checked where it appears: ROUND 1 before the
// round, Round: 1 in the HUD and Round 4 on the card.
TEST(Tournament, RoundLabelsAndTargetsComeFromTheCatalogue) {
    TournamentWorld m;
    m.open();
    EXPECT_EQ(TextAt(m, "Canvas/CurrentRoundPopup/Window/RoundTitle"), "ROUND 1");
    EXPECT_EQ(TextAt(m, "Canvas/CurrentRoundPopup/Window/Target"), "KILL 5 SNAKES");
    EXPECT_EQ(TextAt(m, "Canvas/HUD/TournamentUI/Round"), "Round: 1");
    EXPECT_EQ(TextAt(m, "Canvas/TournamentScreen/Window/Round4/Title"), "Round 4");
}
