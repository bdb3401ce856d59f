// Profiles holding the extreme ends of int: nothing may overflow (the debug build stops on
// signed overflow), counters stop at the top, levels are read within their range.
#include <gtest/gtest.h>

#include <climits>

#include "match/match_fixture.h"

using namespace match_test;

TEST(ExtremeProfile, AMatchOnExtremeStoredValuesStaysInRange) {
    struct Case {
        const char* key;
        int stored;
        const char* readKey;  // what to look at after one finished match
        int expected;
    } cases[] = {
        {"battleCount", INT_MAX, "battleCount", INT_MAX},
        {"startgame", INT_MAX, "startgame", INT_MAX},
        {"adsSkinCounter", INT_MAX, "adsSkinCounter", INT_MAX},
        {"startgame", INT_MIN, "startgame", INT_MIN + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + std::to_string(c.stored));
        MatchWorld m;
        Prefs::SetInt(c.key, c.stored);
        Prefs::SetInt("skinUnlockMax", 1);  // no ad-skin offer takes the count back to 0
        m.step(2);
        m.startQuickMatch();
        m.gm().myPlayer->Loose(0, false);
        m.seconds(3.2f);
        EXPECT_EQ(Prefs::GetInt(c.readKey, 0), c.expected);
    }
}

TEST(ExtremeProfile, UpgradeLevelsAndPricesAreReadWithinTheirRange) {
    struct Case {
        int storedLevel, level;
        int storedPrice, price;
    } cases[] = {
        {INT_MIN, 1, INT_MIN, 50}, {0, 1, 49, 50}, {7, 7, 110, 110}, {16, 15, 191, 190}, {INT_MAX, 15, INT_MAX, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLevel);
        Prefs::store().deleteAll();
        for (int track = 1; track <= 4; ++track) {
            Prefs::SetInt("upgradeLevel_" + std::to_string(track), c.storedLevel);
            Prefs::SetInt("upgradePrice_" + std::to_string(track), c.storedPrice);
            EXPECT_EQ(Params::currentLevelUpgrade(track), c.level);
            EXPECT_EQ(Params::currentPriceUpgrade(track), c.price);
        }
    }
    Prefs::store().deleteAll();
}

TEST(ExtremeProfile, StartLengthFollowsTheClampedLevel) {
    for (int stored : {INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        MatchWorld m;
        Prefs::SetInt("upgradeLevel_1", stored);
        m.step(2);
        m.startQuickMatch();
        // Level 1 starts at 80, level 15 at 360; the first moments may add a little food.
        float start = stored < 0 ? 80.0f : 360.0f;
        EXPECT_GE(m.gm().myPlayer->length, start);
        EXPECT_LT(m.gm().myPlayer->length, start + 20.0f);
    }
}
