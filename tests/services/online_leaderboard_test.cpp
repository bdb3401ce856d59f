// The online leaderboards: posting at the match's moments and the leaderboard screen, against
// the real server on loopback.
#include <filesystem>

#include "backend_fixture.h"
#include "services/game_services_controller.h"
#include "services/ui_leaderboard_item.h"

namespace backend_test {
namespace {

using engine::Log;

constexpr const char* kScreen = "Canvas/LeaderboardScreen";

// A test logs in, posts scores as this player or as others, opens a board with Show and then reads
// it back with RowAt. A failed ASSERT inside one of these helpers leaves only the helper, and the
// test itself goes on.
class OnlineLeaderboardTest : public BackendGame {
protected:
    void LogIn() {
        StartGame();
        // The preferences and the session are filled in by replies from the server, so both are
        // waited for before a test posts or opens a board.
        ASSERT_TRUE(WaitFor([] { return Prefs::HasKey("Registered") && Prefs::HasKey("countryCode"); }));
        ASSERT_TRUE(WaitFor([] { return engine::online::Backend::client().isLoggedIn(); }));
    }
    // The member pointer lets one helper drive the posting of all three statistics. It returns
    // once a new "Score Posted" line is in the log, so the score is on the server before a board
    // is requested.
    void Post(void (PostToLeaderboard::*op)(int, bool), int value) {
        // Taken before the call, so lines from earlier posts cannot end the wait.
        size_t before = Log::count("Score Posted");
        PostToLeaderboard* p = PostToLeaderboard::Find();
        ASSERT_NE(p, nullptr);
        (p->*op)(value, false);
        ASSERT_TRUE(WaitFor([&] { return Log::count("Score Posted") > before; }));
    }
    // Presses a control of the screen and waits for the rows.
    void Show(const std::string& control) {
        ASSERT_TRUE(game->press(control)) << control;
        // Checked with no step in between: the indicator has to be up as soon as the control is
        // pressed, before any reply. Its disappearance is then the sign that the rows are filled.
        EXPECT_TRUE(game->shown(std::string(kScreen) + "/Window/Loading"));
        ASSERT_TRUE(WaitFor([&] { return !game->shown(std::string(kScreen) + "/Window/Loading"); }));
    }
    // Holds copies of the texts, so a row read earlier does not change when the board is filled
    // again.
    struct Row {
        std::string rank, name, score, flag;
        bool highlighted;
        bool shown;
    };
    Row RowAt(int index) {
        UILeaderboardItem* r = manager().lstLeader.at(size_t(index));
        // A row without a sprite gives an empty name instead of a null access.
        std::string flag = r->countryFlag->sprite ? r->countryFlag->sprite->name : "";
        return {r->txtRank->text(), r->txtName->text(), r->txtScore->text(), flag,
                r->bgImage->activeSelf(), r->gameObject()->activeSelf()};
    }
};

// Looks for one flag of the installed set as a sign that the whole set is there; the rows'
// "flags/.." sprites are checked against it.
bool HaveFlags() { return std::filesystem::exists("/usr/share/flags/countries/16x11/de.png"); }

TEST_F(OnlineLeaderboardTest, ThreeEntriesFillTheFirstRowsAndFillerRowsTheRest) {
    ASSERT_TRUE(HaveFlags()) << "famfamfam-flag-png is not installed (scripts/setup)";
    LogIn();
    // The scores are posted out of order, 500, 300 and then 400, so the own entry must be sorted
    // in between the other two.
    OtherPlayer("viper@players.hornsnake.test", "Viper", PostToLeaderboard::kBestScore, 500, "FR");
    OtherPlayer("nameless@players.hornsnake.test", "", PostToLeaderboard::kBestScore, 300, "JP");
    Post(&PostToLeaderboard::PostValueOnLeaderboard, 400);
    std::string me = Prefs::GetString("PlayerName");

    Show("Canvas/MainMenu/LeaderboardButton");
    EXPECT_TRUE(Log::contains(" Leaderboard count 3"));
    EXPECT_EQ(manager().titleRating->text(), "Best scores");
    ASSERT_EQ(manager().lstLeader.size(), 50u);
    ASSERT_EQ(BackendManager::leaderboardItems.size(), 3u);

    // The player without a name appears as "Player", the same text the filler rows use, but keeps
    // the real score and flag. Only the own entry is highlighted.
    struct Expect {
        const char* rank;
        std::string name;
        const char* score;
        const char* flag;
        bool highlighted;
    } top[] = {{"1", "Viper", "500", "flags/FR", false},
               {"2", me, "400", "flags/DE", true},
               {"3", "Player", "300", "flags/JP", false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Row r = RowAt(i);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.rank, top[i].rank);
        EXPECT_EQ(r.name, top[i].name);
        EXPECT_EQ(r.score, top[i].score);
        EXPECT_EQ(r.flag, top[i].flag);
        EXPECT_EQ(r.highlighted, top[i].highlighted);
    }
    // Index 3 has rank 4 and index 49 has rank 50: the ranks run on through the fillers, which
    // show score 0 and the default picture in place of a flag.
    for (int i = 3; i < 50; ++i) {
        SCOPED_TRACE(i);
        Row r = RowAt(i);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.rank, std::to_string(i + 1));
        EXPECT_EQ(r.name, "Player");
        EXPECT_EQ(r.score, "0");
        EXPECT_EQ(r.flag, "default_avatar");
        EXPECT_FALSE(r.highlighted);
    }
}

TEST_F(OnlineLeaderboardTest, EachTabReplacesTheRowsWithItsOwnStatistic) {
    LogIn();
    // This player has a mass score only, so the name must appear on the mass board and on neither
    // of the others.
    OtherPlayer("eater@players.hornsnake.test", "Eater", PostToLeaderboard::kTotalMass, 70, "BR");
    Post(&PostToLeaderboard::PostValueOnLeaderboard, 900);
    // The mass adds up on the backend; tournament wins keep the highest count.
    Post(&PostToLeaderboard::PostValueOnLeaderboardTotalMass, 40);
    // 40 + 45 = 85, which puts the own entry above the other player's 70. Had the server kept the
    // maximum, 45, the order would be reversed.
    Post(&PostToLeaderboard::PostValueOnLeaderboardTotalMass, 45);
    Post(&PostToLeaderboard::PostValueOnLeaderboardTournament, 1);
    // The maximum of 1 and 2 is 2; adding them up would show 3.
    Post(&PostToLeaderboard::PostValueOnLeaderboardTournament, 2);
    std::string me = Prefs::GetString("PlayerName");

    Show("Canvas/MainMenu/LeaderboardButton");
    EXPECT_EQ(RowAt(0).score, "900");
    EXPECT_EQ(RowAt(1).name, "Player");

    // Cleared before each tab, so the count line found afterwards belongs to that tab's request.
    Log::clear();
    Show(std::string(kScreen) + "/Window/TotalMassTab");
    EXPECT_EQ(manager().titleRating->text(), "Total mass eaten");
    EXPECT_TRUE(Log::contains(" Leaderboard count 2"));
    EXPECT_EQ(RowAt(0).name, me);
    EXPECT_EQ(RowAt(0).score, "85");
    EXPECT_TRUE(RowAt(0).highlighted);
    EXPECT_EQ(RowAt(1).name, "Eater");
    EXPECT_EQ(RowAt(1).score, "70");
    EXPECT_FALSE(RowAt(1).highlighted);

    Log::clear();
    Show(std::string(kScreen) + "/Window/TournamentTab");
    EXPECT_EQ(manager().titleRating->text(), "Tournament wins");
    // Unlike the other two boards, this one writes no count line.
    EXPECT_FALSE(Log::contains("Leaderboard count"));
    EXPECT_EQ(RowAt(0).score, "2");
    // Nothing of the mass board is left behind.
    EXPECT_EQ(RowAt(1).name, "Player");
    // The mass board had a score of 70 in this row, so a filler that did not reset the text would
    // show it here.
    EXPECT_EQ(RowAt(1).score, "0");
    EXPECT_FALSE(RowAt(1).highlighted);

    ASSERT_TRUE(game->press(std::string(kScreen) + "/Window/CloseButton"));
    EXPECT_FALSE(game->shown(kScreen));
}

// The own player logs in but posts nothing, so the board holds one foreign entry and 49 fillers.
TEST_F(OnlineLeaderboardTest, WithoutTheOwnEntryInTheTopNoRowIsHighlighted) {
    LogIn();
    OtherPlayer("only@players.hornsnake.test", "Only", PostToLeaderboard::kBestScore, 10, "IT");
    Show("Canvas/MainMenu/LeaderboardButton");
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(RowAt(i).highlighted) << i;
    EXPECT_EQ(RowAt(0).name, "Only");
}

TEST_F(OnlineLeaderboardTest, AFailedRequestKeepsTheBusyIndicator) {
    LogIn();
    // Set after the login, so the session exists and it is the board's request that fails.
    proxy_->refuse = {"/v1/leaderboards/"};
    ASSERT_TRUE(game->press("Canvas/MainMenu/LeaderboardButton"));
    ASSERT_TRUE(WaitForLog("storage is down"));
    // Gives a late handler time to hide the indicator, so the checks below see the lasting state.
    Settle(0.2);
    EXPECT_TRUE(game->shown(kScreen));
    EXPECT_TRUE(game->shown(std::string(kScreen) + "/Window/Loading"));
}

TEST_F(OnlineLeaderboardTest, WhileLoggedOutNothingIsSentOrShown) {
    // Set before the start, because the game logs in while it starts.
    proxy_->refuse = {"/v1/login"};
    StartGame();
    // No session, so the name cannot be saved either.
    ASSERT_TRUE(WaitForLog("Data updated error "));
    Settle();
    ASSERT_FALSE(engine::online::Backend::client().isLoggedIn());
    // The start-up has sent requests and written log lines of its own. Both records are emptied
    // here so that the checks at the end cover just the calls below.
    engine::online::Backend::client().clearSentRequests();
    Log::clear();

    PostToLeaderboard* p = PostToLeaderboard::Find();
    ASSERT_NE(p, nullptr);
    p->PostValueOnLeaderboard(100, false);
    p->PostValueOnLeaderboardTotalMass(5, false);
    p->PostValueOnLeaderboardTournament(1, false);
    // The menu's control is locked; the operations themselves do nothing either.
    EXPECT_FALSE(game->press("Canvas/MainMenu/LeaderboardButton"));
    // Called directly, past the locked control, to show that each operation checks the session
    // itself.
    manager().ShowLeaderboard();
    manager().ShowTotalMassLeaderboard();
    manager().ShowTournamentLeaderboard();
    Settle(0.3);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(Log::entries().empty());
    EXPECT_FALSE(game->shown(kScreen));
    EXPECT_TRUE(PostToLeaderboard::lastPosted.empty());
}

// The four matches share one stored best score. 250 is new and is posted, 250 again is equal and
// 120 is lower, so neither is sent, and 260 beats 250 and is posted.
TEST_F(OnlineLeaderboardTest, TheGameOverPostsOnlyANewBestScore) {
    LogIn();
    Prefs::SetInt("skinUnlockMax", 1);  // every match ends in a reload, with no ad-skin offer
    struct Case {
        int maxScore;
        bool posted;
    } cases[] = {{250, true}, {250, false}, {120, false}, {260, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxScore);
        // Both request counts in this round, one for statistics and one for the login, start from
        // here.
        engine::online::Backend::client().clearSentRequests();
        game->startQuickMatch();
        game->gm().myPlayer->maxScore = c.maxScore;
        game->gm().myPlayer->Loose(1, false);
        game->step();
        // The request must be out one frame after the loss; the reply comes later and is waited
        // for below.
        EXPECT_EQ(SentCount("statistics"), c.posted ? 1u : 0u);
        if (c.posted) {
            ASSERT_TRUE(WaitFor([&] { return PostToLeaderboard::lastPosted[PostToLeaderboard::kBestScore].state == "posted"; }));
            EXPECT_EQ(PostToLeaderboard::lastPosted[PostToLeaderboard::kBestScore].value, c.maxScore);
        }
        // The wait that follows keeps the reload's login inside this round. If it came later, it
        // would fall into the next round's counts or meet a match already started.
        game->walkEndOfMatch();
        // The reload after the match logs in again.
        ASSERT_TRUE(WaitFor([&] { return SentCount("login") == 1 && manager().loginItems[0]->interactable; }));
    }
    Show("Canvas/MainMenu/LeaderboardButton");
    EXPECT_EQ(RowAt(0).score, "260");
}

// The first load gives 1 and each reload adds one, both in the stored preference and in the new
// scene's controller.
TEST(GameServicesControllerTest, EachLoadOfTheSceneCountsOneOpening) {
    match_test::MatchWorld m;
    m.step(2);
    EXPECT_EQ(Prefs::GetInt("gameOpenCount", 0), 1);
    for (int load = 2; load <= 3; ++load) {
        m.world->loadSceneNow("main");
        m.step(2);
        EXPECT_EQ(Prefs::GetInt("gameOpenCount", 0), load);
        EXPECT_EQ(m.world->findObjectOfType<GameServicesController>()->openCount, load);
    }
    // With a best score of 50, a score of 40 changes nothing and 70 replaces it.
    Items::setBestScore(50);
    GameServicesController::PostScoreToLeaderboard(40);
    EXPECT_EQ(Items::bestScore(), 50);
    GameServicesController::PostScoreToLeaderboard(70);
    EXPECT_EQ(Items::bestScore(), 70);
}

}  // namespace
}  // namespace backend_test
