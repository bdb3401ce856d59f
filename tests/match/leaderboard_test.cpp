// The live panel of the six highest scores.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "arena/enemy_control.h"
#include "arena/player_control.h"
#include "engine/ui/widgets.h"
#include "match/leaderboard_manager.h"
#include "match/match_fixture.h"
#include "match/name_script.h"
#include "progression/prefs.h"

using namespace match_test;

namespace {

// A driver in play with hand-made snakes (no scene objects behind them).
struct LeaderboardPanel : ::testing::Test {
    // Owns the objects behind gm, board and text, so those plain pointers are good only until
    // TearDown resets it.
    std::unique_ptr<engine::World> world;
    GameManager* gm = nullptr;
    LeaderboardManager* board = nullptr;
    engine::ui::Text* text = nullptr;
    // Owns the snakes, while gm->allPlayers holds plain pointers to them. Taking a snake out of
    // play therefore doesn't destroy it, and a test can put it back.
    std::vector<std::unique_ptr<Player>> snakes;

    void SetUp() override {
        ResetProcessState(3);
        world = std::make_unique<engine::World>();
        gm = world->createObject("GameManager")->AddComponent<GameManager>();
        engine::GameObject* panel = world->createObject("Board");
        text = panel->AddComponent<engine::ui::Text>();
        board = panel->AddComponent<LeaderboardManager>();
        board->leaderList = text;
        gm->leaderboard = board;
        world->step();
        gm->gameState = GameState::InGame;
    }
    void TearDown() override {
        // The manager's list is emptied first, so the world goes down without pointers to snakes
        // that belong to the fixture.
        gm->allPlayers.clear();
        world.reset();
    }
    Player* add(const std::string& name, int score, bool player = false) {
        std::unique_ptr<Player> p;
        // The class is all that the flag changes, so the green row in these tests follows from the
        // snake being a PlayerControl.
        if (player) p = std::make_unique<PlayerControl>();
        else p = std::make_unique<EnemyControl>();
        p->name = name;
        p->score = score;
        // Moving the unique_ptr on the next line leaves the snake at the same address, so the
        // pointer stored here stays good.
        gm->allPlayers.push_back(p.get());
        snakes.push_back(std::move(p));
        return snakes.back().get();
    }
    void refresh() {
        // Zeroing the countdown makes the next MyUpdate rewrite the panel at once instead of after
        // about a second.
        board->updateTime = 0;
        board->MyUpdate();
    }
    // Bot(1, "a", 80) gives "1.  a  <color=#fdfca0>80</color>" and a line break. Two spaces follow
    // a bot's name, but one follows the player's in Me, so the two can't share a format.
    static std::string Bot(int place, const std::string& name, int score) {
        return std::to_string(place) + ".  " + name + "  <color=#fdfca0>" + std::to_string(score) + "</color>\n";
    }
    static std::string Me(int place, const std::string& name, int score) {
        return std::to_string(place) + ".  <color=#05d244>" + name + "</color> <color=#fdfca0>" +
               std::to_string(score) + "</color>\n";
    }
};

}  // namespace

TEST_F(LeaderboardPanel, ShowsTheSixHighestWithThePlayerInGreen) {
    GameManager::enemyCount = 9;
    board->CreatePlayerList();
    // Nine enemies and the player make ten records, and the rank starts at the last place.
    EXPECT_EQ(board->playerList.size(), 10u);
    EXPECT_EQ(board->playerRank, 10);
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Scores fall by 5 from 80, so the player at index 2 has 70 and third place, and the sixth row
    // holds 55.
    for (int i = 0; i < 10; ++i) add(names[i], 80 - 5 * i, i == 2);
    refresh();
    EXPECT_EQ(text->text(), Bot(1, "a", 80) + Bot(2, "b", 75) + Me(3, "c", 70) + Bot(4, "d", 65) + Bot(5, "e", 60) +
                                Bot(6, "f", 55));
    EXPECT_EQ(board->playerRank, 3);

    // Seventh: off the panel, the rank stays.
    snakes[2]->score = 48;
    // With 48 the player is below the 50 of "g" and so seventh. The green colour code goes from
    // the text, while playerRank keeps the 3 from the last time the player was on the panel.
    refresh();
    EXPECT_EQ(text->text().find("05d244"), std::string::npos);
    EXPECT_EQ(board->playerRank, 3);
}

TEST_F(LeaderboardPanel, TheLongestPanelFitsTheRoomTakenAtTheStart) {
    // Six rows of the longest names and the longest scores, the player's among them: the
    // updates copy into the room the list took, growing neither the text nor its buffer.
    const std::string longBot(37, 'b'), shortBot = "b";
    struct Case {
        const char* what;
        std::string playerName;
        int playerPlace;
    } cases[] = {
        {"the bots' names are the longest", "me", 1},
        {"the player's name is the longest", std::string(52, 'p'), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        snakes.clear();
        gm->allPlayers.clear();
        nameScript* names = world->createObject("Names")->AddComponent<nameScript>();
        // The longest name stands in the middle, so room taken from the first or last entry alone
        // would be too small.
        names->textList = {shortBot, longBot, shortBot};
        gm->names = names;
        Prefs::SetString("playerName", c.playerName);
        GameManager::enemyCount = 7;
        // Comes after the names, the player name and the enemy count are set, since the room taken
        // here has to cover them. The capacities are noted straight afterwards to show any later
        // growth.
        board->CreatePlayerList();
        const size_t textRoom = text->text().capacity(), bufferRoom = board->sb.capacity();
        // Scores as long as an int's can be, falling with the place.
        const int lowest = std::numeric_limits<int>::min();
        // The first score is the int minimum plus 8000, or -2147475648, and the last is the
        // minimum plus 1000. They stay 11 characters long with the sign, and adding to the minimum
        // can't overflow.
        for (int i = 0; i < 8; ++i) {
            const bool me = i == c.playerPlace - 1;
            add(me ? c.playerName : longBot, lowest + (8 - i) * 1000, me);
        }
        refresh();
        EXPECT_EQ(text->text().size(), board->sb.size());
        EXPECT_EQ(board->playerRank, c.playerPlace);
        EXPECT_EQ(text->text().capacity(), textRoom);
        EXPECT_EQ(board->sb.capacity(), bufferRoom);
    }
}

TEST_F(LeaderboardPanel, RefreshesAboutOnceASecond) {
    GameManager::enemyCount = 9;
    board->CreatePlayerList();
    add("x", 10, true);
    add("y", 20);
    // Returns how many updates pass until the text changes, or -1 after 120 without a change,
    // which fails the lower bound.
    auto framesToChange = [&] {
        std::string before = text->text();
        for (int i = 1; i <= 120; ++i) {
            board->MyUpdate();
            if (text->text() != before) return i;
        }
        return -1;
    };
    int first = framesToChange();
    EXPECT_GE(first, 60);
    EXPECT_LE(first, 61);
    EXPECT_EQ(text->text().substr(0, 5), "1.  y");
    // Lifts "x" from second place over the 20 of "y", so the next refresh must change the text and
    // can be counted.
    snakes[0]->score = 99;
    int second = framesToChange();
    EXPECT_GE(second, 60);
    EXPECT_LE(second, 61);
    EXPECT_EQ(text->text().substr(0, 24), "1.  <color=#05d244>x</co");
}

TEST_F(LeaderboardPanel, EmptyNameAndZeroScoreAreWrittenAsTheyAre) {
    GameManager::enemyCount = 9;
    board->CreatePlayerList();
    add("", 0);
    add("Greed", 0, true);
    refresh();
    // Four spaces stand in a row: two after the dot, an empty name, then the two that follow a
    // bot's name. The place is left out because both scores are 0.
    EXPECT_NE(text->text().find(".    <color=#fdfca0>0</color>"), std::string::npos) << text->text();
    EXPECT_NE(text->text().find("<color=#05d244>Greed</color> <color=#fdfca0>0</color>"), std::string::npos);
}

TEST_F(LeaderboardPanel, NotRefreshedWithOneSnakeOrOutOfPlay) {
    GameManager::enemyCount = 9;
    board->CreatePlayerList();
    add("me", 5, true);
    add("bot", 7);
    refresh();
    std::string last = text->text();
    gm->allPlayers.pop_back();
    // A score of 500 would move the player from second place to first, so unchanged text proves
    // that no refresh took place, here with one snake and below with the game over.
    snakes[0]->score = 500;
    refresh();
    EXPECT_EQ(text->text(), last);
    gm->allPlayers.push_back(snakes[1].get());
    gm->gameState = GameState::GameOver;
    refresh();
    EXPECT_EQ(text->text(), last);
}

TEST_F(LeaderboardPanel, RecordsBeyondTheLiveSnakesKeepTheirLastValues) {
    GameManager::enemyCount = 9;
    board->CreatePlayerList();
    add("me", 10, true);
    for (int i = 0; i < 9; ++i) add("bot" + std::to_string(i), 100 + i);
    refresh();
    // The boss battle leaves two snakes; the old records still fill the panel.
    gm->allPlayers.resize(1);
    add("BOSS", 600);
    // The first refresh left the records in the order bot8 down to bot0, then the player. The two
    // live snakes overwrite the front ones, so BOSS leads with 600 and bot6, with 106, comes next.
    refresh();
    std::string t = text->text();
    EXPECT_EQ(t.substr(0, 8), "1.  BOSS");
    EXPECT_NE(t.find("bot6"), std::string::npos);
    EXPECT_EQ(t.find("bot8"), std::string::npos);  // its record now holds the player
}

TEST(LeaderboardMatch, PanelFillsDuringAQuickMatch) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    // Just past the first refresh, which comes after about a second; each of the six rows ends in
    // a line break.
    m.seconds(1.1f);
    std::string t = TextAt(m, "Canvas/HUD/PanelClassic/Leaderboard/List");
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 6);
    EXPECT_EQ(t.substr(0, 4), "1.  ");
}
