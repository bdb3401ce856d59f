// Twenty quick matches and more, played by the program as `--start quick --autoplay` plays
// them, once with the plain choices and once with every advertised one. The driver's record
// of each match (final score, kills, survival time, the beaten boss, where the roulette's
// arrow stopped, which videos were watched, which ad skin was offered) is the input; what
// the profile must hold after each match is worked out here again from the game's rules and
// its data files, and compared with the profile the record kept when that match's screens
// were over, and after the twentieth match with the dump itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "engine/media/resources.h"

namespace {

using json = nlohmann::json;

constexpr int kMatches = 20;
// A seed whose first twenty matches hold boss wins, deaths by the boss and deaths before it,
// in both runs. Twenty matches took at most 2618 s over 48 seeded runs, the seconds the
// advertisements cover included (the game's clock stands still under them).
constexpr int kSeed = 5;
constexpr int kSeconds = 2700;
constexpr int kInterstitialCoolDown = 60;

// ---- the rules, as the game's description gives them

int BaseReward(int finalScore) {
    static constexpr std::pair<int, int> kFrom[] = {{1500, 20}, {1000, 18}, {750, 15}, {500, 14}, {300, 12}, {100, 11}};
    for (auto [from, reward] : kFrom)
        if (finalScore >= from) return reward;
    return 10;
}

// The roulette's multiplier where its arrow stopped; 0 in the gaps between the zones.
int Multiplier(float x) {
    if (x < -141 || x > 141) return 3;
    if ((x >= -140 && x <= -41) || (x >= 41 && x <= 140)) return 2;
    if (x >= -40 && x <= 40) return 4;
    return 0;
}

struct GameData {
    std::vector<int> xpLimits;  // line i: experience that completes level i
    int veteranSkins = 0;
};

GameData ReadGameData() {
    GameData d;
    const fs::path dir = engine::Resources::dataDir();
    std::istringstream lines(readFile(dir / "XPlimits.txt"));
    for (std::string line; std::getline(lines, line);) d.xpLimits.push_back(std::stoi(line));
    d.veteranSkins = int(json::parse(readFile(dir / "skins.json"))["veteran"].size());
    return d;
}

// What the profile holds, worked out match by match from a fresh one.
struct Profile {
    int coins = 50;
    int level = 1;
    int xp = 0;
    int battles = 0;
    int best = 0;
    int adsCounter = 0;
    int location = 0;
    float progress = 0;
    int countToNext = 5;
    std::string veteranSkins = "0_";
    std::string adSkins = "_";
    std::vector<int> adQueue{1, 2, 3, 4, 5, 6, 7, 8};
    std::optional<std::pair<int, int>> worn;  // skin type (veteran 1, ads 3) and number
};

struct Replay {
    bool advertised = false;  // --ads watch
    json dump;
    const GameData& data;
    Profile p;
    double coolDownFrom = 0;  // the interstitial cool-down started at launch

    int limit(int level) const { return data.xpLimits.at(size_t(level)); }

    // One finished match: its effects on the profile, checked against what the record saw.
    void play(int n, const json& m) {
        SCOPED_TRACE("match " + std::to_string(n));
        const bool bossWin = m["bossWin"];
        const bool bossBattle = m["mode"] == "Boss";
        if (bossWin) {
            EXPECT_TRUE(bossBattle);
        }
        std::vector<std::string> screens{"RoulettePopup", "LocationProgressPopup", "StatisticsPopUp", "DoubleXpPopup"};

        // Game over: the final score, the finished-match counter; three seconds later the
        // counter of matches since the last ad-skin offer.
        const int score = m["score"];
        p.best = std::max(p.best, score);
        p.battles += 1;
        p.adsCounter += 1;

        // The roulette: the plain reward by score (5 more for the beaten boss), or the
        // multiplied one for a video when the arrow stopped over a zone.
        const int base = BaseReward(score) + (bossWin ? 5 : 0);
        const json& r = m["roulette"];
        if (advertised) {
            ASSERT_FALSE(r["stoppedAt"].is_null());
            const int times = Multiplier(r["stoppedAt"].get<float>());
            EXPECT_EQ(r["multiplied"].get<bool>(), times > 0) << r;
            EXPECT_EQ(r["declined"].get<bool>(), times == 0) << r;
            p.coins += times > 0 ? base * times : base;
        } else {
            EXPECT_TRUE(r["stoppedAt"].is_null());
            EXPECT_TRUE(r["declined"].get<bool>());
            p.coins += base;
        }

        // The land chosen at game over sets the matches per location step; the step itself
        // runs below 50 finished matches.
        if (p.battles >= 10 && p.battles <= 49) p.countToNext = 10;
        else if (p.battles >= 5 && p.battles <= 9) p.countToNext = 5;
        if (p.battles < 50) {
            p.progress += 1.0f / float(p.countToNext);
            if (p.progress >= 1) {
                p.location += 1;
                p.progress = 0;
            }
        }

        // Statistics and double experience, with the ad-skin offer on the third match.
        ASSERT_LT(p.level / 5, data.veteranSkins) << "experience is due below the level cap";
        int earned = 2 * (int(0.6f * m["survivalTime"].get<float>()) + 5 * m["kills"].get<int>());
        EXPECT_EQ(m["earnedXP"], earned);
        if (p.adsCounter == 3 && !p.adQueue.empty()) {
            screens.push_back("UnlockSnake");
            p.adsCounter = 0;
            EXPECT_TRUE(m["adSkin"].is_object()) << m["adSkin"];
            if (m["adSkin"].is_object()) {
                const int offered = m["adSkin"]["offered"];
                EXPECT_NE(std::find(p.adQueue.begin(), p.adQueue.end(), offered), p.adQueue.end()) << offered;
                EXPECT_EQ(m["adSkin"]["won"].get<bool>(), advertised);
                if (m["adSkin"]["won"].get<bool>()) {
                    p.adSkins += std::to_string(offered) + "_";
                    std::erase(p.adQueue, offered);
                    p.worn = {3, offered};
                }
            }
        } else {
            EXPECT_TRUE(m["adSkin"].is_null()) << m["adSkin"];
        }
        EXPECT_EQ(m["doubleXp"], advertised ? "watched" : "declined");
        if (advertised) earned *= 2;

        // Experience and levels: a level completes when its experience exceeds its limit;
        // each level-reached popup pays 50 coins, every fifth level a veteran skin.
        p.xp += earned;
        bool levelUp = false;
        if (p.xp > limit(p.level)) {
            levelUp = true;
            int c = p.xp, k = 0;
            while (limit(p.level + k) < c) c -= limit(p.level + k++);
            p.xp = c;
            p.level += k;
            p.coins += 50;
            screens.push_back("PopUpXpLevelReached");
            const int skin = p.level / 5;
            if (p.veteranSkins.find(std::to_string(skin)) == std::string::npos) {
                for (int a = 1; a <= skin; ++a)
                    if (p.veteranSkins.find("_" + std::to_string(a) + "_") == std::string::npos)
                        p.veteranSkins += std::to_string(a) + "_";
                p.worn = {1, skin};
            }
            EXPECT_EQ(m["levelReached"], p.level);
        } else {
            EXPECT_TRUE(m["levelReached"].is_null());
        }
        EXPECT_EQ(m["screens"].get<std::vector<std::string>>(), screens);

        // Without a level-up the reload brings an interstitial, unless one was shown or a
        // rewarded video started less than a minute before.
        ASSERT_TRUE(m["reloaded"].get<bool>());
        const double reloadedAt = m["reloadedAt"];
        if (advertised) {
            EXPECT_EQ(m["interstitials"], 0) << "the double-experience video has just started the cool-down";
        } else if (levelUp) {
            EXPECT_EQ(m["interstitials"], 0);
        } else {
            const double since = reloadedAt - coolDownFrom;
            if (std::abs(since - kInterstitialCoolDown) > 1) {
                EXPECT_EQ(m["interstitials"], since > kInterstitialCoolDown ? 1 : 0) << since << " s";
            }
        }
        if (m["interstitials"] == 1) coolDownFrom = reloadedAt;

        expectProfile(m["profile"]);
    }

    // A key never stored reads as its default.
    static json Value(const json& prefs, const char* key, json byDefault) {
        return prefs.contains(key) ? prefs[key]["value"] : byDefault;
    }

    // The stored profile against the worked-out one.
    void expectProfile(const json& prefs) const {
        EXPECT_EQ(Value(prefs, "coinCountPlayerHas", 50), p.coins);
        EXPECT_EQ(Value(prefs, "currentXpLevel", 1), p.level);
        EXPECT_EQ(Value(prefs, "currentInterXp", 0), p.xp);
        EXPECT_EQ(Value(prefs, "battleCount", 0), p.battles);
        EXPECT_EQ(Value(prefs, "bestScore", 0), p.best);
        EXPECT_EQ(Value(prefs, "adsSkinCounter", 0), p.adsCounter);
        EXPECT_EQ(Value(prefs, "currentLoc", 0), p.location);
        EXPECT_NEAR(Value(prefs, "locProgress", 0.0).get<double>(), p.progress, 1e-4);
        EXPECT_EQ(Value(prefs, "countToNextLevel", 5), p.countToNext);
        EXPECT_EQ(Value(prefs, "unlockedExperienceSkins", "0_"), p.veteranSkins);
        EXPECT_EQ(Value(prefs, "unlockedAdsSkins", "_"), p.adSkins);
        std::string queue;
        for (int a : p.adQueue) queue += (queue.empty() ? "" : ",") + std::to_string(a);
        // The queue of ad skins still to win is stored with the first win.
        EXPECT_EQ(Value(prefs, "SavedSkinAdsArray", ""), p.adSkins == "_" ? "" : queue);
        EXPECT_FALSE(prefs.contains("skinUnlockMax"));
        EXPECT_FALSE(prefs.contains("tournamentWins"));
        if (p.worn) {
            EXPECT_EQ(Value(prefs, "lastSelectedSkinTypeIndex", 0), p.worn->first);
            EXPECT_EQ(Value(prefs, "lastSelectedSkin", -1), p.worn->second);
        }
    }
};

struct QuickMatchRun : ProgramTest {
    GameData data = ReadGameData();

    json play(bool advertised) {
        std::ofstream(p("ads.cfg")) << "ad_app_key = 0123456789abcdef0123456789abcdef0123456789abcdef\n"
                                       "device_memory_mb = 4096\n";
        auto r = runProgram("--headless --start quick --autoplay --seed " + std::to_string(kSeed) + " --seconds " +
                            std::to_string(kSeconds) + (advertised ? " --ads watch" : "") + " --settings " +
                            p("ads.cfg") + " --data-dir " + p("data") + " --dump " + p("out.json"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return json::parse(readFile(dir / "out.json"));
    }

    void check(bool advertised) {
        Replay run{advertised, play(advertised), data, {}};
        const json& matches = run.dump["driver"]["matches"];
        ASSERT_GE(run.dump["driver"]["matchesFinished"].get<int>(), kMatches);
        int wins = 0, bossLosses = 0, earlyLosses = 0, interstitials = 0;
        std::set<std::string> seen;
        for (int n = 1; n <= kMatches; ++n) {
            const json& m = matches[size_t(n - 1)];
            run.play(n, m);
            if (HasFailure()) return;  // one wrong match is enough to read
            wins += m["bossWin"].get<bool>();
            bossLosses += m["mode"] == "Boss" && !m["bossWin"].get<bool>();
            earlyLosses += m["mode"] == "FastGame";
            interstitials += m["interstitials"].get<int>();
            for (const auto& s : m["screens"]) seen.insert(s.get<std::string>());
        }
        // Both ends of a boss battle and a death before it.
        EXPECT_GT(wins, 0);
        EXPECT_GT(bossLosses, 0);
        EXPECT_GT(earlyLosses, 0);
        // Every screen of the end of a match came up.
        for (const char* s : {"RoulettePopup", "LocationProgressPopup", "StatisticsPopUp", "DoubleXpPopup", "UnlockSnake",
                              "PopUpXpLevelReached"})
            EXPECT_TRUE(seen.count(s)) << s;
        if (!advertised) {
            EXPECT_GT(interstitials, 0);
        }

        // The run ended in a later match: the dump holds the profile of the twentieth match
        // and of those after it, played the same way.
        for (size_t n = kMatches; n < matches.size() && matches[n]["reloaded"].get<bool>(); ++n)
            run.play(int(n + 1), matches[n]);
        const json& last = matches.back();
        if (last["endedAt"].is_null()) run.expectProfile(run.dump["prefs"]);
        int shown = 0;
        for (const auto& m : matches) shown += m["interstitials"].get<int>();
        EXPECT_EQ(run.dump["ads"]["interstitialsShown"], shown);
    }
};

}  // namespace

TEST_F(QuickMatchRun, PlainChoicesLeaveTheProfileTheRulesComputeMatchByMatch) { check(false); }

TEST_F(QuickMatchRun, AdvertisedChoicesLeaveTheProfileTheRulesComputeMatchByMatch) { check(true); }
