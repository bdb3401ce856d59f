// The dash, the boosters, immortality, the kill voice and the booster effects.
#include <functional>
#include <string>
#include <vector>

#include "arena/player_fx_manager.h"
#include "arena_fixture.h"
#include "engine/media/audio.h"
#include "progression/xp_manager.h"
#include "ui/audio_manager.h"

using namespace arena_test;
using engine::Vec3;

// Builds the arena once per test with the fixture's default pool and no food. Tests that need
// other settings would have to change them before Build().
struct ArenaActions : ArenaFixture {
    void SetUp() override {
        ArenaFixture::SetUp();
        Build();
    }
    // Drives one snake by hand, without stepping the world, and returns the number of updates
    // until the condition holds. The first check comes after the first update, so the result is at
    // least 1; -1 means the limit ran out, which fails the callers' frame checks.
    static int FramesUntil(Player& p, const std::function<bool()>& done, int limit = 10000) {
        for (int f = 1; f <= limit; ++f) {
            p.CommonUpdate();
            if (done()) return f;
        }
        return -1;
    }
};

// Length 30 gives 4 parts and 40 gives 5, one part per 10 units plus one. The dash takes a part
// off the end, so 40 falls to 30, and that part enters the grid as a dead body.
TEST_F(ArenaActions, DashNeedsFivePartsAndCostsTheLast) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 30);  // 4 parts
    p->StartFireJoystick();
    EXPECT_FALSE(p->isOnAttack);
    EXPECT_EQ(p->speedScale, 1);
    PlayerSnake* q = SpawnPlayer({60, 50, 0}, 40);  // 5 parts
    q->StartFireJoystick();
    EXPECT_TRUE(q->isOnAttack);
    EXPECT_FALSE(q->isNearEndOfAttack);
    EXPECT_FLOAT_EQ(q->attackTime, 1.4f);
    EXPECT_FLOAT_EQ(q->speedScale, 34.6f);
    EXPECT_EQ(q->partCount(), 4);
    EXPECT_FLOAT_EQ(q->length, 30);
    EXPECT_EQ(grid->deadBodyCount(), 1);
}

// These levels give 38.6, which is 4 more than the 34.6 of a snake whose levels were left alone.
TEST_F(ArenaActions, DashSpeedFromUpgradeLevels) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 100);
    p->_currentThrowLevel = 5;
    p->_currentSpeedLevel = 1;
    p->StartFireJoystick();
    EXPECT_FLOAT_EQ(p->speedScale, 38.6f);
}

TEST_F(ArenaActions, SecondRequestDuringADashIsIgnored) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 100);
    p->StartFireJoystick();
    int parts = p->partCount();
    // One update moves the dash on, so a restart by the second request would show as a changed
    // attackTime as well as a lost part.
    p->CommonUpdate();
    float t = p->attackTime;
    p->StartFireJoystick();
    EXPECT_EQ(p->partCount(), parts);
    EXPECT_EQ(p->attackTime, t);
    FramesUntil(*p, [&] { return p->isNearEndOfAttack; });
    p->StartFireJoystick();  // final phase
    EXPECT_EQ(p->partCount(), parts);
    p->EndFireJoystick();  // does nothing while the dash runs
    EXPECT_TRUE(p->isOnAttack);
}

TEST_F(ArenaActions, DashDecaysEntersFinalPhaseAndEndsAt095) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 100);
    p->StartFireJoystick();
    int f = FramesUntil(*p, [&] { return p->isNearEndOfAttack; });
    // 21 frames are 0.35 s, far less than the 1.15 s between 1.4 and 0.25, so attackTime does not
    // reach 0.25 by counting down at clock speed.
    EXPECT_EQ(f, 21);
    EXPECT_LT(p->speedScale, 12);
    EXPECT_FLOAT_EQ(p->attackTime, 0.25f);
    EXPECT_TRUE(p->boynuz1Anim->isPlaying());
    EXPECT_TRUE(p->boynuz2Anim->isPlaying());
    int g = FramesUntil(*p, [&] { return !p->isOnAttack; });
    // The final phase lasts the 0.25 s left in attackTime: 0.25 x 60 = 15 frames, give or take one
    // for float rounding.
    EXPECT_NEAR(g, 15, 1);
    EXPECT_EQ(p->attackTime, 0);
    EXPECT_FLOAT_EQ(p->speedScale, 0.95f);
    p->CommonUpdate();  // no decay after the dash
    EXPECT_FLOAT_EQ(p->speedScale, 0.95f);
    // With the dash over, the release takes effect and restores the speed to exactly 1; until then
    // it stays at 0.95.
    p->EndFireJoystick();
    EXPECT_EQ(p->speedScale, 1);
    // And a new dash can start.
    p->StartFireJoystick();
    EXPECT_TRUE(p->isOnAttack);
}

TEST_F(ArenaActions, PauseHoldsTheDashAndTheBoosters) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 100);
    p->UseDoubleGrowBooster();
    p->StartFireJoystick();
    p->CommonUpdate();
    const float speed = p->speedScale, attack = p->attackTime;
    world->setTimeScale(0);
    // The world is stepped after each change of time scale, so that the updates that follow see
    // the new frame time.
    world->step();
    // Two seconds of updates, far more than the 21 frames to the final phase, so a timer that
    // ignored the pause would be noticed.
    for (int f = 0; f < 120; ++f) p->CommonUpdate();
    EXPECT_EQ(p->speedScale, speed);
    EXPECT_EQ(p->attackTime, attack);
    EXPECT_FALSE(p->isNearEndOfAttack);
    // Both timers lost only the one frame before the pause. The ghost timer starts from 4 because
    // it is still the start-up immortality, not a booster.
    EXPECT_FLOAT_EQ(p->timeForDoubleGrowBooster, 30 - 1 / 60.f);
    EXPECT_FLOAT_EQ(p->timeForGhostBooster, 4 - 1 / 60.f);
    world->setTimeScale(1);
    world->step();
    EXPECT_EQ(FramesUntil(*p, [&] { return p->isNearEndOfAttack; }), 20);  // 21 frames in all
}

// A bot pays a part at random, so the test bounds the total: 16 to 69 parts for 200 dashes. The
// great length keeps the bot well above the five parts a dash may need.
TEST_F(ArenaActions, BotPaysTheDashOnlySometimes) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 1000);
    int paid = 0;
    for (int i = 0; i < 200; ++i) {
        int before = b->partCount();
        // The running dash is ended by hand, since a request during a dash is ignored and could
        // not pay.
        b->isOnAttack = false;
        b->attackTime = 0;
        b->StartFireJoystick();
        ASSERT_TRUE(b->isOnAttack);
        paid += before - b->partCount();
    }
    EXPECT_GT(paid, 15);
    EXPECT_LT(paid, 70);
}

TEST_F(ArenaActions, GhostBoosterTimersAndTransparency) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    p->isUsingGhostBooster = false;  // past the start-up immortality
    p->timeForGhostBooster = 0;
    p->UseGhostBooster();
    EXPECT_TRUE(Params::isPlayerGhostActive);
    EXPECT_FLOAT_EQ(p->timeForGhostBooster, 20);
    for (GameObj* part : p->bodyParts) EXPECT_FLOAT_EQ(part->Sprite->color.a, 0.35f);
    // 20 s x 60 = 1200 frames; the margin allows for rounding summed over that many subtractions.
    int f = FramesUntil(*p, [&] { return !p->isUsingGhostBooster; });
    EXPECT_NEAR(f, 1200, 2);
    // This signal comes from the booster's own end: the immortality was cleared by hand above,
    // without running out.
    EXPECT_TRUE(Params::isPlayerGhostUsed);
    for (GameObj* part : p->bodyParts) EXPECT_FLOAT_EQ(part->Sprite->color.a, 1);

    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    // The player's booster raised this flag and nothing here consumes it, so it is lowered before
    // checking that a bot leaves it alone.
    Params::isPlayerGhostActive = false;
    b->UseGhostBooster();
    EXPECT_FLOAT_EQ(b->timeForGhostBooster, 10);
    EXPECT_FALSE(Params::isPlayerGhostActive);
}

// The player gets 30 s, or 1800 frames, and a bot half of that. As with the ghost, the start and
// the end each raise their own flag.
TEST_F(ArenaActions, DoubleGrowTimers) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    p->UseDoubleGrowBooster();
    EXPECT_TRUE(Params::isPlayerGrowActive);
    EXPECT_FLOAT_EQ(p->timeForDoubleGrowBooster, 30);
    int f = FramesUntil(*p, [&] { return !p->isUsingDoubleGrowBooster; });
    EXPECT_NEAR(f, 1800, 2);
    EXPECT_TRUE(Params::isPlayerGrowUsed);
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    b->UseDoubleGrowBooster();
    EXPECT_FLOAT_EQ(b->timeForDoubleGrowBooster, 15);
}

// Immortality shares the ghost booster's flag and timer but runs for 4 s, or 240 frames, and
// leaves the existing parts opaque.
TEST_F(ArenaActions, ImmortalityIsSilentAndOpaque) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    b->StartImmortal();
    EXPECT_TRUE(b->isUsingGhostBooster);
    EXPECT_FLOAT_EQ(b->timeForGhostBooster, 4);
    for (GameObj* part : b->bodyParts) EXPECT_FLOAT_EQ(part->Sprite->color.a, 1);
    // Parts grown meanwhile are translucent until the ghost ends.
    b->addBodyPart();
    EXPECT_FLOAT_EQ(b->bodyParts.back()->Sprite->color.a, 0.35f);
    int f = FramesUntil(*b, [&] { return !b->isUsingGhostBooster; });
    EXPECT_NEAR(f, 240, 1);
    EXPECT_FLOAT_EQ(b->bodyParts.back()->Sprite->color.a, 1);
}

TEST_F(ArenaActions, PlayerStartsImmortalForFourSeconds) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    EXPECT_TRUE(p->isUsingGhostBooster);
    for (GameObj* part : p->bodyParts) EXPECT_FLOAT_EQ(part->Sprite->color.a, 1);
    int f = FramesUntil(*p, [&] { return !p->isUsingGhostBooster; });
    EXPECT_NEAR(f, 240, 1);
    // Immortality running out raises the same end signal as a ghost booster, although starting it
    // does not raise isPlayerGhostActive.
    EXPECT_TRUE(Params::isPlayerGhostUsed);
}

// No kills give no line, 1 to 9 give the line of that number, and higher counts draw kill_8 or
// kill_9 at random. Requiring over 50 of each in 200 draws rules out a choice stuck on one of
// them.
TEST_F(ArenaActions, KillVoiceLines) {
    EXPECT_EQ(Player::KillVoiceName(0), nullptr);
    EXPECT_STREQ(Player::KillVoiceName(1), "kill_1");
    EXPECT_STREQ(Player::KillVoiceName(9), "kill_9");
    int eight = 0, nine = 0;
    for (int i = 0; i < 200; ++i) {
        std::string s = Player::KillVoiceName(12);
        if (s == "kill_8") ++eight;
        else if (s == "kill_9") ++nine;
    }
    EXPECT_EQ(eight + nine, 200);
    EXPECT_GT(eight, 50);
    EXPECT_GT(nine, 50);
}

TEST_F(ArenaActions, PlayerFxManagerConsumesTheSignalsInOrder) {
    engine::GameObject* g1 = world->createObject("g1");
    engine::GameObject* g2 = world->createObject("g2");
    engine::GameObject* gh = world->createObject("gh");
    // Hidden first, so that being active after the step can only be the manager's doing.
    for (auto* o : {g1, g2, gh}) o->SetActive(false);
    auto* m = world->createObject("fxm")->AddComponent<PlayerFxManager>();
    m->fx_grow_1 = g1;
    m->fx_grow_2 = g2;
    m->fx_ghost = gh;
    Params::isPlayerGrowActive = true;
    Params::isPlayerGhostActive = true;
    world->step();  // Start
    EXPECT_TRUE(g1->activeSelf());
    EXPECT_TRUE(g2->activeSelf());
    EXPECT_TRUE(gh->activeSelf());
    EXPECT_FALSE(Params::isPlayerGrowActive);
    EXPECT_FALSE(Params::isPlayerGhostActive);
    // Started and ended in one frame: shown, then hidden.
    Params::isPlayerGhostUsed = true;
    Params::isPlayerGrowActive = true;
    Params::isPlayerGrowUsed = true;
    // The start signals must be handled before the end signals. The other way round, the grow
    // effects would be hidden first and then shown with no end signal left to hide them.
    world->step();
    EXPECT_FALSE(g1->activeSelf());
    EXPECT_FALSE(gh->activeSelf());
    EXPECT_FALSE(Params::isPlayerGrowUsed);
    EXPECT_FALSE(Params::isPlayerGhostUsed);
}

// The sounds of the actions, heard through the sound player's history.
struct ArenaActionSounds : ArenaActions {
    XpManager* xp = nullptr;
    void SetUp() override {
        ArenaActions::SetUp();
        world->createObject("AudioManager")->AddComponent<AudioManager>();
        xp = world->createObject("Xp")->AddComponent<XpManager>();
        // One step lets both managers start; the history is cleared after it, so that each test
        // begins with no sounds recorded.
        world->step();
        engine::Audio::clearHistory();
    }
    void TearDown() override {
        ArenaActions::TearDown();
        // The instance pointers outlive the world destroyed just above. Left set, they would lead
        // a later test without these managers into freed objects.
        AudioManager::instance = nullptr;
        XpManager::instance = nullptr;
        engine::Audio::clearHistory();
    }
    // Returns the clips started since the last call, in order, and empties the history, so each
    // check covers only the actions just before it. Entries that are not plays are skipped.
    static std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& e : engine::Audio::history())
            if (e.play) out.push_back(e.clip);
        engine::Audio::clearHistory();
        return out;
    }
};

using Sounds = std::vector<std::string>;

TEST_F(ArenaActionSounds, DashAndBoostersOfThePlayerAreHeardBotsAndImmortalityAreSilent) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 100);
    p->StartImmortal();
    // This covers the spawn as well as the explicit call, so the start-up immortality is silent
    // too.
    EXPECT_EQ(Played(), Sounds{});
    EXPECT_FALSE(Params::isPlayerGhostActive);
    p->StartFireJoystick();
    EXPECT_EQ(Played(), Sounds{"jump"});
    p->isUsingGhostBooster = false;
    p->UseGhostBooster();
    EXPECT_EQ(Played(), Sounds{"ghost"});
    p->UseDoubleGrowBooster();
    EXPECT_EQ(Played(), Sounds{"growth"});

    BotSnake* b = SpawnBot(2, {20, 20, 0}, 100);
    b->StartFireJoystick();
    b->UseGhostBooster();
    b->UseDoubleGrowBooster();
    EXPECT_EQ(Played(), Sounds{});
}

// The kill count carries over between the cases, so earlierKills must rise: after the first case
// it is 1, is topped up to 4, and the next kill makes 5 and plays kill_5.
TEST_F(ArenaActionSounds, KillVoiceFollowsTheMatchKillCount) {
    struct Case {
        int earlierKills;
        Sounds heard;  // "kill_8|9": either of the two
    } cases[] = {{0, {"kill", "kill_1"}}, {4, {"kill", "kill_5"}}, {8, {"kill", "kill_9"}}, {11, {"kill", "kill_8|9"}}};
    int id = 2;
    for (const Case& c : cases) {
        while (xp->KillCount() < c.earlierKills) xp->AddKill();
        BotSnake* b = SpawnBot(id++, {20, 20, 0}, 60);
        b->Loose(2, true);
        ASSERT_TRUE(b->isDead);
        // Loose() counts the kill itself, and the voice follows the new count: from 0 earlier
        // kills it is kill_1.
        EXPECT_EQ(xp->KillCount(), c.earlierKills + 1);
        Sounds heard = Played();
        // From 11 earlier kills the count becomes 12 and the line is random, so either result is
        // folded into one label. The size is tested before heard[1] is read.
        if (c.heard.back() == "kill_8|9" && heard.size() == 2 && (heard[1] == "kill_8" || heard[1] == "kill_9"))
            heard[1] = "kill_8|9";
        EXPECT_EQ(heard, c.heard) << c.earlierKills;
    }
    // A death that is not the player's kill is silent and not counted.
    BotSnake* b = SpawnBot(id, {20, 20, 0}, 60);
    b->Loose(0, false);
    EXPECT_EQ(Played(), Sounds{});
    // Still the 11 + 1 of the last case.
    EXPECT_EQ(xp->KillCount(), 12);
}
