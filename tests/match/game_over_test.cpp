// What the end of a match records, and the kill sign.
#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "ui/gui_manager.h"

using namespace match_test;

// Ends matches by calling Loose on a snake directly, then compares the stored values with their
// in-memory mirrors and the labels on screen. Stored values are set before the first frames, as a
// profile from an earlier launch would be. The skull tests use the same world to time the kill
// sign.
TEST(GameOver, RecordsTheBestMomentOfTheMatch) {
    struct Case {
        int storedBest, maxScore, current;
        int bestAfter;
        bool labelRewritten;
    } cases[] = {{0, 150, 40, 150, true}, {150, 150, 90, 150, false}, {400, 150, 150, 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.storedBest << " " << c.maxScore);
        MatchWorld m;
        Items::setBestScore(c.storedBest);
        m.step(2);
        EXPECT_EQ(TextAt(m, "Canvas/MainMenu/BestScore/Value"), std::to_string(c.storedBest));
        m.startQuickMatch();
        // A marker text shows whether the end of the match wrote the label. With 150 stored and a
        // maximum of 150 the record is equalled, not beaten, so the marker stays.
        m.gm().guiManager->higheScoreEndGameTxt->setText("untouched");
        Player* me = m.gm().myPlayer;
        me->maxScore = c.maxScore;
        // The current score is below the maximum in the first two cases: a snake that peaked at
        // 150 and ended at 40 must record 150.
        me->score = c.current;
        me->Loose(1, false);
        m.step();
        EXPECT_EQ(Params::playerScore, c.maxScore);
        EXPECT_EQ(Items::bestScore(), c.bestAfter);
        EXPECT_EQ(TextAt(m, "Canvas/MainMenu/BestScore/Value"),
                  c.labelRewritten ? std::to_string(c.maxScore) : std::string("untouched"));
        EXPECT_EQ(Prefs::GetInt("battleCount", 0), 1);
        EXPECT_EQ(Params::battleCount, 1);
    }
}

TEST(GameOver, CountersRiseOnEveryFinishedMatch) {
    MatchWorld m;
    // A new launch: the stored counters carry the matches of earlier launches, the mirrors
    // start at 0.
    Prefs::SetInt("battleCount", 4);
    Prefs::SetInt("adsSkinCounter", 2);
    Prefs::SetInt("skinUnlockMax", 1);  // no ad-skin offer takes the count back to 0
    m.step(2);
    m.startQuickMatch();
    m.gm().myPlayer->Loose(0, false);
    m.step();
    EXPECT_EQ(Prefs::GetInt("battleCount", 0), 5);
    EXPECT_EQ(Prefs::GetInt("adsSkinCounter", 0), 2);  // raised only after the 3 seconds
    // Together with the single step above this stops just short of 3 seconds; the next 0.2 crosses
    // it. The mirror then goes from 0 to 3, not to 1, because it follows the stored 2 plus one.
    m.seconds(2.9f);
    EXPECT_EQ(Params::unlockAdsSkinCounter, 0);
    m.seconds(0.2f);
    EXPECT_EQ(Params::unlockAdsSkinCounter, 3);
    EXPECT_EQ(Prefs::GetInt("adsSkinCounter", 0), 3);
}

TEST(GameOver, SkullShowsForOneSecondFromTheFirstKill) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.gm().ShowSkull();
    EXPECT_TRUE(m.shown("Canvas/HUD/Skull"));
    m.seconds(0.5f);
    // A second kill must not restart the second: the sign is still up at about 0.95 and gone at
    // about 1.05, where a restart would keep it until 1.5.
    m.gm().ShowSkull();
    m.seconds(0.45f);
    EXPECT_TRUE(m.shown("Canvas/HUD/Skull"));
    m.seconds(0.1f);
    EXPECT_FALSE(m.shown("Canvas/HUD/Skull"));
}

TEST(GameOver, PlayersKillShowsTheSkull) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.gm().allPlayers[1]->Loose(0, true);
    m.step();
    EXPECT_TRUE(m.shown("Canvas/HUD/Skull"));
    EXPECT_EQ(m.gm().allPlayers.size(), 10u);
}
