// Where new snakes start, how long new bots are, their names and their replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "arena/enemy_control.h"
#include "engine/media/resources.h"
#include "match/leaderboard_manager.h"
#include "match/match_fixture.h"
#include "match/name_script.h"

using namespace match_test;

namespace {
nameScript* Names(MatchWorld& m) { return m.gm().names; }
}  // namespace

TEST(Roster, NewSnakesStartApartInsideTheSpawnSquare) {
    MatchWorld m;
    Prefs::SetInt("battleCount", 3);
    m.step(2);
    m.gm()._GameMode = GameMode::FastGame;
    m.gm().CheckGameMode(false);
    m.step(61);  // the frame in which every snake was made
    const auto& all = m.gm().allPlayers;
    ASSERT_EQ(all.size(), 21u);
    for (size_t i = 0; i < all.size(); ++i) {
        engine::Vec2 a = all[i]->head->Position().xy();
        for (size_t j = i + 1; j < all.size(); ++j) {
            engine::Vec2 b = all[j]->head->Position().xy();
            // Heads have moved one step since the spawn; 6 less two steps is a safe floor.
            EXPECT_GE((a - b).magnitude(), 5.8f) << i << " " << j;
        }
    }
    EXPECT_FLOAT_EQ(m.gm()._maxSize, 100);
}

TEST(Roster, SpawnEnemiesFollowsModeAndTournamentRound) {
    struct Case {
        const char* what;
        GameMode mode;
        bool tournament;
        int round;
        int bots;
        float extent;
        int minLength, maxLength;  // both included
    } cases[] = {
        {"quick match", GameMode::FastGame, false, 1, 12, 100, 60, 99},
        {"battle royale", GameMode::BattleRoyale, false, 1, 30, 150, 90, 129},
        {"boss", GameMode::Boss, false, 1, 0, 0, 0, 0},
        {"tournament round 1", GameMode::Tournament, true, 1, 12, 100, 60, 99},
        {"tournament round 2", GameMode::Tournament, true, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchWorld m;
        Prefs::SetInt("battleCount", 1);
        Params::playersBRLeftCount = 30;
        Params::isTournament = c.tournament;
        Params::currentTournametRound = c.round;
        m.step(2);
        m.gm()._GameMode = c.mode;
        m.gm().SpawnEnemies();
        const auto& all = m.gm().allPlayers;
        ASSERT_EQ(int(all.size()), c.bots);
        if (c.tournament && c.round > 1) {
            // The bots of the previous round play on; nothing is prepared anew.
            EXPECT_EQ(GameManager::enemyCount, 20);
            EXPECT_TRUE(m.gm().leaderboard->playerList.empty());
            continue;
        }
        EXPECT_EQ(GameManager::enemyCount, c.bots);
        EXPECT_EQ(m.gm().leaderboard->playerList.size(), size_t(c.bots + 1));
        for (Player* p : all) {
            engine::Vec3 h = p->head->Position();
            EXPECT_GE(h.x, 10.f);
            EXPECT_LE(h.x, c.extent - 10);
            EXPECT_GE(h.y, 10.f);
            EXPECT_LE(h.y, c.extent - 10);
            EXPECT_GE(p->length, float(c.minLength));
            EXPECT_LE(p->length, float(c.maxLength));
        }
        if (c.bots > 0) {
            EXPECT_FLOAT_EQ(m.gm()._maxSize, c.extent);
        }
    }
}

namespace {
// Heads standing in the match's snake list without a scene behind them.
struct HeadField {
    MatchWorld& m;
    std::vector<std::unique_ptr<EnemyControl>> crowd;
    std::vector<std::unique_ptr<BodyPart>> heads;
    explicit HeadField(MatchWorld& world) : m(world) {}
    ~HeadField() { m.gm().allPlayers.clear(); }
    BodyPart* add(float x, float y) {
        auto e = std::make_unique<EnemyControl>();
        heads.push_back(std::make_unique<BodyPart>(nullptr, nullptr, engine::Vec3(x, y, 0)));
        e->head = heads.back().get();
        m.gm().allPlayers.push_back(e.get());
        crowd.push_back(std::move(e));
        return heads.back().get();
    }
};

// GetUniquePosition done the plain way: every head of the list tested against every
// candidate in draw order.
engine::Vec2 FullScanPosition(const std::vector<Player*>& players, float e) {
    engine::Random& rng = engine::Random::game();
    engine::Vec2 c{};
    for (int attempt = 0; attempt <= 2500; ++attempt) {
        c.x = rng.range(10.0f, e - 10.0f);
        c.y = rng.range(10.0f, e - 10.0f);
        if (attempt == 2500) break;
        bool clear = true;
        for (const Player* p : players)
            if (p->head) clear &= !((p->head->Position().xy() - c).sqrMagnitude() < 36.0f);
        if (clear) break;
    }
    return c;
}

// Both ways from the same seed: the same position and as many draws.
void ExpectFullScanAnswer(GameManager& gm, float e, uint64_t seed) {
    engine::Random::game().setSeed(seed);
    const engine::Vec2 want = FullScanPosition(gm.allPlayers, e);
    const float next = engine::Random::game().range(0.0f, 1.0f);
    engine::Random::game().setSeed(seed);
    const engine::Vec2 got = gm.GetUniquePosition();
    EXPECT_EQ(got.x, want.x) << seed;
    EXPECT_EQ(got.y, want.y) << seed;
    EXPECT_EQ(engine::Random::game().range(0.0f, 1.0f), next) << seed;
}
}  // namespace

TEST(Roster, CrowdedArenaGivesUpAfter2500Candidates) {
    MatchWorld m;
    m.step(2);
    HeadField field(m);
    // A wall of heads every 4 units covers every candidate.
    for (int x = 8; x <= 92; x += 4)
        for (int y = 8; y <= 92; y += 4) field.add(float(x), float(y));
    engine::Vec2 p = m.gm().GetUniquePosition();
    EXPECT_GE(p.x, 10.f);
    EXPECT_LE(p.x, 90.f);
    EXPECT_GE(p.y, 10.f);
    EXPECT_LE(p.y, 90.f);
    ExpectFullScanAnswer(m.gm(), 100, 7);
}

// The first candidate that no head lies within 6 units of (squared test), in draw order; heads
// crowd some of the arena, stand on bucket edges and one lies outside it.
TEST(Roster, UniquePositionIsTheFirstCandidateClearOfEveryHead) {
    MatchWorld m;
    m.step(2);
    HeadField field(m);
    engine::Random layout;
    layout.setSeed(11);
    for (int i = 0; i < 150; ++i) field.add(layout.range(0.0f, 100.0f), layout.range(0.0f, 100.0f));
    for (float v : {8.0f, 16.0f, 23.999f, 40.0f, 64.0f}) field.add(v, v);
    field.add(130, 50);  // beyond the arena
    for (float v : {-0.5f, 4.0f, 7.999f}) field.add(v, 50.0f - v);  // in the buckets below 8
    for (GameMode mode : {GameMode::FastGame, GameMode::BattleRoyale}) {
        m.gm()._GameMode = mode;
        const float e = mode == GameMode::BattleRoyale ? 150.0f : 100.0f;
        for (uint64_t seed = 1; seed <= 40; ++seed) ExpectFullScanAnswer(m.gm(), e, seed);
    }
}

// Start positions asked for one after another, as the respawns of one frame do, while the
// list gains and loses heads and heads move in between: each answer is the full scan's of the
// heads as they are at that moment, and each change is one that turns the answer.
TEST(Roster, UniquePositionFollowsHeadsChangedBetweenCalls) {
    MatchWorld m;
    m.step(2);
    m.gm()._GameMode = GameMode::FastGame;
    auto& players = m.gm().allPlayers;
    for (uint64_t fieldSeed : {3u, 4u, 5u}) {
        SCOPED_TRACE(fieldSeed);
        HeadField field(m);
        engine::Random layout;
        layout.setSeed(fieldSeed);
        for (int i = 0; i < 200; ++i) field.add(layout.range(0.0f, 100.0f), layout.range(0.0f, 100.0f));
        for (uint64_t seed = 1; seed <= 16; ++seed) {
            SCOPED_TRACE(seed);
            engine::Random::game().setSeed(seed);
            const engine::Vec2 c0 = engine::Random::game().insideSquare(10, 90);  // the first candidate
            engine::Random::game().setSeed(seed);
            const engine::Vec2 first = m.gm().GetUniquePosition();
            auto near = [&](const Player* p) { return (p->head->Position().xy() - c0).sqrMagnitude() < 36.0f; };
            const bool firstTaken = first.x == c0.x && first.y == c0.y;
            switch (seed % 4) {
                case 0: field.add(first.x, first.y); break;  // a new snake starts there
                case 1:  // another head moves onto it
                    players[(seed * 7) % players.size()]->head->SetPosition({first.x + 0.25f, first.y - 0.25f, 0});
                    break;
                case 2:  // the heads that turned the first candidate away leave the list
                    std::erase_if(players, near);
                    break;
                case 3:  // ... or move away, a hair past 6 units
                    for (Player* p : players)
                        if (near(p)) {
                            const engine::Vec2 d = p->head->Position().xy() - c0;
                            const float away = 6.001f / std::max(d.magnitude(), 1e-3f);
                            p->head->SetPosition({c0.x + d.x * away, c0.y + d.y * away, 0});
                        }
                    break;
            }
            ExpectFullScanAnswer(m.gm(), 100, seed);
            engine::Random::game().setSeed(seed);
            const engine::Vec2 again = m.gm().GetUniquePosition();
            if (seed % 4 < 2) {
                EXPECT_FALSE(again.x == first.x && again.y == first.y);
            } else if (!firstTaken) {
                EXPECT_TRUE(again.x == c0.x && again.y == c0.y);
            }
        }
    }
}

TEST(Roster, BotStartLengthGrowsWithMatchTime) {
    struct Case {
        float time;
        int lo, hi;  // hi excluded
    } cases[] = {{0, 60, 100}, {30, 60, 100}, {45, 100, 150}, {60, 100, 150}, {61, 150, 350}, {89, 150, 350}};
    engine::Random::game().setSeed(5);
    for (const Case& c : cases) {
        int lo = 1 << 30, hi = -1;
        for (int i = 0; i < 4000; ++i) {
            int v = GameManager::DrawBotLength(c.time);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.lo) << c.time;
        EXPECT_EQ(hi, c.hi - 1) << c.time;
    }
}

TEST(Roster, DeadBotIsReplacedInTheSameFrameReusingItsLabel) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    BattleTimer::timer = 45;
    Player* victim = m.gm().allPlayers[3];
    engine::ui::Text* label = victim->nameTxt;
    int oldId = victim->playerID;
    victim->Loose(2, false);
    m.step();
    const auto& all = m.gm().allPlayers;
    EXPECT_EQ(all.size(), 10u);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](Player* p) { return p->playerID == oldId; }));
    Player* fresh = all.back();
    EXPECT_EQ(fresh->nameTxt, label);
    EXPECT_EQ(label->text(), fresh->name);
    EXPECT_GT(fresh->playerID, oldId);
    EXPECT_GE(fresh->length, 100);
    EXPECT_LT(fresh->length, 150);
    std::set<int> ids;
    for (Player* p : all) ids.insert(p->playerID);
    EXPECT_EQ(ids.size(), all.size());
}

// A bot's record has room for any name, and keeps it when it is renewed; a name list rewritten
// with longer names since is still read whole, so the replacement has room for any of them.
TEST(Roster, ReplacementTakesANameFromAListRewrittenWithLongerNames) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    // Every bot has room for any name from the start: a replacement built in its record
    // takes a longer one without growing.
    const size_t longest = m.gm().names->longestBotName();
    for (const Player* p : m.gm().allPlayers) {
        if (p->IsPlayer()) continue;
        EXPECT_GE(p->name.capacity(), longest) << p->name;
    }
    for (int round = 0; round < 2; ++round) {
        // Each round's names are longer than the room the last read of the list gave.
        const std::string name(size_t(40 + 30 * round), char('a' + round));
        for (std::string& entry : m.gm().names->textList) entry = name;
        m.gm().names->textList.back() = name + "!";  // never drawn, but the longest
        // The second victim is the first one's replacement, with the room of the first names.
        Player* victim = round == 0 ? m.gm().allPlayers[3] : m.gm().allPlayers.back();
        victim->Loose(2, false);
        m.step();
        Player* fresh = m.gm().allPlayers.back();
        EXPECT_EQ(fresh->name, name) << round;
        EXPECT_EQ(fresh->nameTxt->text(), name) << round;
        EXPECT_GE(fresh->name.capacity(), name.size() + 1) << round;
    }
}

TEST(Roster, NoReplacementInTheBossMode) {
    MatchWorld m;
    m.step(2);
    m.startQuickMatch();
    m.gm()._GameMode = GameMode::Boss;
    Player* victim = m.gm().allPlayers[2];
    victim->Loose(0, false);
    m.step();
    EXPECT_EQ(m.gm().allPlayers.size(), 9u);
    EXPECT_EQ(victim->nameTxt->text(), "");
}

TEST(Roster, BotNamesResourceKeepsEveryEntryAsWritten) {
    auto text = engine::Resources::loadText(nameScript::kResource);
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> names = nameScript::ParseNames(*text);
    ASSERT_EQ(names.size(), 504u);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string()), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("busted_by")), 2);
    for (const char* n : {"f5forchat", "flower ", "look up ", "foo: nickname", "short_lil_glam_gurl", "A rh+"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(Roster, ParseNamesKeepsSpacesAndEmptyEntries) {
    EXPECT_EQ(nameScript::ParseNames("a \r\n\nb\n"), (std::vector<std::string>{"a ", "", "b"}));
    EXPECT_EQ(nameScript::ParseNames("x\ny"), (std::vector<std::string>{"x", "y"}));
}

TEST(Roster, RandomNameNeverTakesTheLastEntry) {
    MatchWorld m;
    m.step(2);
    nameScript* n = Names(m);
    ASSERT_EQ(n->textList.size(), 504u);
    n->textList = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) seen.insert(n->getRandomName(false));
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(n->getRandomName(true), "Greed");
}

TEST(Roster, PlayerNameFieldAndProfile) {
    MatchWorld m;
    m.step(2);
    nameScript* n = Names(m);
    ASSERT_NE(n->nameText, nullptr);
    EXPECT_EQ(n->nameText->text(), "");  // "Greed" is shown as an empty field
    EXPECT_EQ(n->getPlayerName(), "Greed");

    n->nameText->setText("");
    n->setPlayerName();
    EXPECT_FALSE(Prefs::HasKey("playerName"));

    ASSERT_TRUE(n->nameText->typeAndEnd("Viper"));
    m.startQuickMatch();
    EXPECT_EQ(Prefs::GetString("playerName"), "Viper");
    EXPECT_FALSE(Prefs::store().hasPendingChanges() && Prefs::store().isPersistent());
    EXPECT_EQ(m.gm().myPlayer->name, "Viper");
    EXPECT_EQ(m.gm().myPlayer->nameTxt->text(), "");
}

TEST(Roster, StoredNameFillsTheFieldAtStart) {
    MatchWorld m;
    Prefs::SetString("playerName", "Mamba");
    m.world->loadSceneNow("main");
    m.step(2);
    EXPECT_EQ(Names(m)->nameText->text(), "Mamba");
    Names(m)->nameText->setText("");
    Names(m)->setPlayerName();
    EXPECT_EQ(Prefs::GetString("playerName"), "Mamba");
}
