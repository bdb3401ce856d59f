// Building, growing, cutting, sizing, sorting and laying out a snake.
#include <algorithm>
#include <cmath>
#include <functional>

#include "arena_fixture.h"
#include "progression/skin_manager.h"

using namespace arena_test;
using engine::Vec3;

namespace {
std::shared_ptr<const Skin> TestSkin() {
    auto s = std::make_shared<Skin>();
    auto mk = [](const char* n) {
        auto sp = std::make_shared<engine::Sprite>();
        sp->name = n;
        return engine::SpriteRef(sp);
    };
    s->Kafa = mk("Kafa");
    s->Govde = mk("Govde");
    s->Boynuz = mk("Boynuz");
    s->Kuyruk = mk("Kuyruk");
    return s;
}
std::string SpriteName(const GameObj* part) {
    return part->Sprite && part->Sprite->sprite ? part->Sprite->sprite->name : "";
}
float Dist(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
}  // namespace

struct ArenaSnake : ArenaFixture {
    std::shared_ptr<const Skin> skin = TestSkin();
    SkinManager skinManager;
    void SetUp() override {
        ArenaFixture::SetUp();
        skinManager.selectedSkin = *skin;
        skinManager.defaultSkin = *skin;
        skinManager.skins = skinManager.skinsVeteran = skinManager.skinsUnique = skinManager.skinsAds = {*skin};
        SkinManager::instance = &skinManager;
        Build();
    }
    void TearDown() override {
        ArenaFixture::TearDown();
        SkinManager::instance = nullptr;
    }
};

TEST_F(ArenaSnake, StartLengthGivesPartsAndScores) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    EXPECT_EQ(p->partCount(), 7);
    EXPECT_EQ(p->score, 0);
    EXPECT_EQ(p->length, 60);
    EXPECT_TRUE(p->isUsingGhostBooster);
    EXPECT_FLOAT_EQ(p->timeForGhostBooster, 4);
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 240);
    EXPECT_EQ(b->partCount(), 25);
    EXPECT_EQ(b->score, 240);
    EXPECT_FALSE(b->isUsingGhostBooster);
    BotSnake* z = SpawnBot(3, {30, 20, 0}, 0);
    EXPECT_EQ(z->partCount(), 11);  // a length of 0 still builds 10 parts
    EXPECT_EQ(b->bodyParts[0], b->head);
    for (int i = 1; i < b->partCount(); ++i) {
        EXPECT_EQ(b->bodyParts[size_t(i)]->partIndex, i);
        EXPECT_EQ(b->bodyParts[size_t(i)]->Position(), Vec3(20, 20, 0));
        EXPECT_EQ(b->bodyParts[size_t(i)]->gameObject()->tag, "Enemy");
    }
    EXPECT_EQ(p->bodyParts[1]->gameObject()->tag, "");
    // Only the first of the stacked start positions enters the trail.
    EXPECT_EQ(b->currentPath.pointCount(), 1);
}

TEST_F(ArenaSnake, StartSpritesAndHorns) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    EXPECT_EQ(SpriteName(p->head), "Kafa");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(SpriteName(p->bodyParts[size_t(i)]), "Govde");
    EXPECT_EQ(SpriteName(p->bodyParts[6]), "Kuyruk");
    ASSERT_NE(p->boynuz1Anim, nullptr);
    ASSERT_NE(p->boynuz2Anim, nullptr);
    EXPECT_NE(p->boynuz1Anim, p->boynuz2Anim);
    EXPECT_EQ(p->boynuz1Anim->spriteRenderer()->sprite->name, "Boynuz");
    EXPECT_EQ(p->boynuz2Anim->spriteRenderer()->sprite->name, "Boynuz");
    // The start heading is a point inside the unit circle, not normalised.
    EXPECT_LE(p->_direction.sqrMagnitude(), 1.0f);
    EXPECT_EQ(p->_direction, p->tempDirection);
    EXPECT_EQ(p->_direction.z, 0);
}

TEST_F(ArenaSnake, SortingOrders) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(p->bodyParts[size_t(i)]->Sprite->sortingOrder, 106 - i);
        EXPECT_EQ(b->bodyParts[size_t(i)]->Sprite->sortingOrder, 11 - i);
    }
}

TEST_F(ArenaSnake, ReSizeScalesAndCamera) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    EXPECT_FLOAT_EQ(p->bodyParts[0]->Scale(), 1);
    EXPECT_NEAR(p->bodyParts[1]->Scale(), 0.992857f, 1e-5);
    EXPECT_NEAR(p->bodyParts[6]->Scale(), 0.957143f, 1e-5);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
    EXPECT_EQ(p->bodyParts[0]->gameObject()->transform.localScale(), Vec3(1, 1, 1));
    p->bodySize = 1.5f;
    p->ReSizeBodyParts();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
    EXPECT_NEAR(p->bodyParts[6]->Scale(), 1.5f - 0.6f / 7 * 6, 1e-5);  // end scale 0.9 from 1.5
    p->bodySize = 2.4f;
    p->ReSizeBodyParts();
    EXPECT_NEAR(p->bodyParts[1]->Scale(), 2.4f - 1.6f / 7, 1e-5);  // end 0.8
    p->bodySize = 3.0f;
    p->ReSizeBodyParts();
    EXPECT_NEAR(p->bodyParts[1]->Scale(), 3.0f - 2.4f / 7, 1e-5);  // end 0.6
    // A bot never touches the camera.
    camera->orthographicSize = 4;
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    b->bodySize = 2;
    b->ReSizeBodyParts();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4);
}

TEST_F(ArenaSnake, EarnTableForPlayerAndBot) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    p->_gainUpgradeLevel = 1;
    p->Earn(3);
    EXPECT_FLOAT_EQ(p->length, 63);
    EXPECT_EQ(p->score, 63);
    EXPECT_EQ(p->maxScore, 63);
    p->_gainUpgradeLevel = 4;
    p->Earn(3);
    EXPECT_FLOAT_EQ(p->length, 67);
    p->_gainUpgradeLevel = 7;
    p->Earn(4);
    EXPECT_FLOAT_EQ(p->length, 72);  // 4 + 7/4 = 5
    p->bodySize = 1.8f;
    p->_gainUpgradeLevel = 1;
    float before = p->length;
    p->Earn(3);
    EXPECT_NEAR(p->length - before, 1.2f, 1e-4);  // m = 0.4

    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    b->Earn(3);
    EXPECT_FLOAT_EQ(b->length, 64.5f);
    EXPECT_EQ(b->score, 64);
    b->Earn(4);
    EXPECT_FLOAT_EQ(b->length, 70.5f);
    EXPECT_EQ(b->maxScore, 0);
}

TEST_F(ArenaSnake, DoubleGrowAddsThree) {
    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    p->isUsingDoubleGrowBooster = true;
    p->Earn(3);
    EXPECT_FLOAT_EQ(p->length, 66);
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    b->isUsingDoubleGrowBooster = true;
    b->Earn(3);
    EXPECT_FLOAT_EQ(b->length, 67.5f);
}

TEST_F(ArenaSnake, PartAddedOnlyPastTheNextTen) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    ASSERT_EQ(b->partCount(), 7);
    b->length = 67;
    b->Earn(2);  // 70: not above 7 parts
    EXPECT_EQ(b->partCount(), 7);
    EXPECT_FLOAT_EQ(b->bodySize, 1);
    b->length = 69.75f;
    b->Earn(0.5f);  // 70.5
    EXPECT_EQ(b->partCount(), 8);
    EXPECT_FLOAT_EQ(b->bodySize, 1.088125f);
    EXPECT_FLOAT_EQ(b->bodyParts[0]->Scale(), 1.088125f);
    // The new part waits off the arena until the next body placement.
    GameObj* added = b->bodyParts.back();
    EXPECT_EQ(added->Position(), Vec3(-500, -500, 0));
    EXPECT_GT(added->Scale(), 0);
    EXPECT_EQ(added->Sprite->sortingOrder, b->bodyParts[6]->Sprite->sortingOrder - 1);
    b->RepositionBodyParts();
    EXPECT_LT(Dist(added->Position(), {20, 20, 0}), 1.0f);
    // At most one part per call, however large the gain.
    b->Earn(100);
    EXPECT_EQ(b->partCount(), 9);
}

TEST_F(ArenaSnake, AddBodyPartSprites) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 30);  // head + 3
    b->skin = skin;
    ASSERT_EQ(b->partCount(), 4);
    b->addBodyPart();  // 5th: body sprite, and the 4th loses the tail
    EXPECT_EQ(SpriteName(b->bodyParts[4]), "Govde");
    EXPECT_EQ(SpriteName(b->bodyParts[3]), "Govde");
    b->addBodyPart();  // 6th
    EXPECT_EQ(SpriteName(b->bodyParts[5]), "Govde");
    b->addBodyPart();  // 7th: tail sprite
    EXPECT_EQ(SpriteName(b->bodyParts[6]), "Kuyruk");
    EXPECT_EQ(SpriteName(b->bodyParts[5]), "Govde");
    EXPECT_EQ(b->bodyParts[6]->Scale(), 0);  // until the next ReSizeBodyParts
    // Colour follows the ghost state.
    EXPECT_EQ(b->bodyParts[6]->Sprite->color, engine::Color::white());
    b->isUsingGhostBooster = true;
    b->addBodyPart();
    EXPECT_FLOAT_EQ(b->bodyParts[7]->Sprite->color.a, 0.35f);
}

TEST_F(ArenaSnake, LooseAtThreeOrLessKills) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    int before = grid->deadBodyCount();
    b->Loose(3, false);
    EXPECT_TRUE(b->isDead);
    EXPECT_TRUE(b->bodyParts.empty());
    EXPECT_EQ(grid->deadBodyCount() - before, 7);
    EXPECT_FLOAT_EQ(b->length, 20);
    EXPECT_EQ(b->score, 20);
    EXPECT_FALSE(b->head->isLive);
}

TEST_F(ArenaSnake, LooseAtFourAndSix) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 80);  // 9 parts
    b->skin = skin;
    b->Loose(6, false);
    EXPECT_FALSE(b->isDead);
    EXPECT_EQ(b->partCount(), 6);
    EXPECT_EQ(SpriteName(b->bodyParts[5]), "Kuyruk");
    EXPECT_FLOAT_EQ(b->length, 50);
    EXPECT_FLOAT_EQ(b->bodySize, 1 + 50.0f / 800);
    b->Loose(4, false);
    EXPECT_EQ(b->partCount(), 4);
    EXPECT_FLOAT_EQ(b->length, 30);
    EXPECT_EQ(b->score, 30);
    EXPECT_EQ(SpriteName(b->bodyParts[3]), "Govde");  // a cut at 4 or 5 keeps the body sprite
    EXPECT_EQ(grid->deadBodyCount(), 5);
    EXPECT_NEAR(b->bodyParts[0]->Scale(), b->bodySize, 1e-6);
    // A part grown after a cut is a fresh, live part, added later (index 0).
    b->addBodyPart();
    EXPECT_TRUE(b->bodyParts.back()->isLive);
    EXPECT_EQ(b->bodyParts.back()->partIndex, 0);
    EXPECT_EQ(b->bodyParts.back()->Position(), Vec3(-500, -500, 0));
}

TEST_F(ArenaSnake, LooseAtZeroAndAtCount) {
    BotSnake* b = SpawnBot(2, {20, 20, 0}, 60);
    world->setTimeScale(0.25f);
    b->Loose(7, false);  // index == count: only the time scale changes
    EXPECT_EQ(world->timeScale(), 1);
    EXPECT_EQ(b->partCount(), 7);
    EXPECT_FLOAT_EQ(b->length, 60);
    EXPECT_EQ(grid->deadBodyCount(), 0);
    b->Loose(0, false);
    EXPECT_TRUE(b->isDead);
    EXPECT_FLOAT_EQ(b->length, 0);
}

TEST_F(ArenaSnake, LostPartsBecomeDeadBodiesFromCutToTail) {
    BotSnake* b = SpawnBot(2, {20.5f, 20.5f, 0}, 80);
    std::vector<engine::GameObject*> lost;
    for (int i = 5; i < b->partCount(); ++i) lost.push_back(b->bodyParts[size_t(i)]->gameObject());
    b->Loose(5, false);
    auto entries = grid->cellEntries(20, 20);
    ASSERT_EQ(entries.size(), lost.size());
    for (size_t i = 0; i < lost.size(); ++i) {
        EXPECT_TRUE(entries[i].isStatic);
        EXPECT_TRUE(entries[i].isDeadbody);
        EXPECT_EQ(entries[i].playerID, -1);
        EXPECT_EQ(entries[i].go, lost[i]);
        EXPECT_TRUE(lost[i]->activeSelf());  // it stays where it lies
    }
}

TEST_F(ArenaSnake, BodyStacksOnHeadThenUnrollsSpaced) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 60);
    b->_direction = b->tempDirection = {1, 0, 0};
    b->RepositionBodyParts();
    // The trail holds only the start point: every part is stacked exactly on the head.
    Vec3 h = b->head->Position();
    ASSERT_NE(h, Vec3(50, 50, 0));
    for (int i = 1; i < b->partCount(); ++i) EXPECT_EQ(b->bodyParts[size_t(i)]->Position(), h) << i;
    for (int f = 0; f < 180; ++f) Move(*b, {1, 0, 0});
    // Straight line: parts 0.53 x the later part's scale apart, behind the head.
    for (int i = 1; i < b->partCount(); ++i) {
        const GameObj* a = b->bodyParts[size_t(i - 1)];
        const GameObj* c = b->bodyParts[size_t(i)];
        EXPECT_NEAR(Dist(a->Position(), c->Position()), 0.53f * c->Scale(), 0.02f) << i;
        EXPECT_LT(c->Position().x, a->Position().x);
        EXPECT_NEAR(c->Position().y, 50, 1e-3);
        EXPECT_NEAR(c->ForwardAngle(), 270, 1e-3);  // pointing right (+x)
    }
    // The trail is cut just behind the tail.
    EXPECT_LE(b->currentPath.pointCount(), 8);
}

TEST_F(ArenaSnake, BodyFollowsTheHeadsCurve) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 100);
    b->_direction = b->tempDirection = {1, 0, 0};
    for (int f = 0; f < 120; ++f) Move(*b, {1, 0, 0});
    for (int f = 0; f < 40; ++f) Move(*b, {0, 1, 0});
    // Every part lies on the polyline of the trail points (within a small tolerance).
    std::vector<Vec3> pts;
    for (int k = 0; k < b->currentPath.pointCount(); ++k) pts.push_back(b->currentPath.point(k));
    ASSERT_GE(pts.size(), 2u);
    for (int i = 2; i < b->partCount(); ++i) {
        Vec3 q = b->bodyParts[size_t(i)]->Position();
        float best = 1e9f;
        for (size_t k = 1; k < pts.size(); ++k) {
            Vec3 a = pts[k - 1], c = pts[k];
            Vec3 ab = c - a;
            float t = std::clamp(engine::dot(q - a, ab) / std::max(ab.sqrMagnitude(), 1e-9f), 0.f, 1.f);
            best = std::min(best, Dist(q, a + ab * t));
        }
        EXPECT_LT(best, 0.05f) << i;
    }
}

TEST_F(ArenaSnake, HeadClampsAtTheBoundsAndSlides) {
    BotSnake* b = SpawnBot(2, {99.9f, 50, 0}, 30);
    b->_direction = b->tempDirection = {1, 0, 0};
    for (int f = 0; f < 30; ++f) Move(*b, Vec3(1, 0.3f, 0));
    EXPECT_FLOAT_EQ(b->head->Position().x, 100);
    EXPECT_GT(b->head->Position().y, 50.5f);
    Params::isBossBattle = true;
    BotSnake* c = SpawnBot(3, {39.9f, 39.9f, 0}, 30);
    c->_direction = {0.7f, 0.7f, 0};
    for (int f = 0; f < 10; ++f) Move(*c, Vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(c->head->Position().x, 40);
    EXPECT_FLOAT_EQ(c->head->Position().y, 40);
    EXPECT_EQ(c->previousPosition, c->head->Position());
    Params::isBossBattle = false;
}

TEST_F(ArenaSnake, OppositeInputDoesNotTurnSidewaysDoes) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 30);
    b->_direction = {1, 0, 0};
    for (int f = 0; f < 30; ++f) Move(*b, Vec3(-1, 0, 0));
    EXPECT_NEAR(b->_direction.x, 1, 1e-6);
    EXPECT_NEAR(b->_direction.y, 0, 1e-6);
    Move(*b, Vec3(-1, 0.001f, 0));
    EXPECT_GT(b->_direction.y, 0);
}

TEST_F(ArenaSnake, PerFrameAdvanceAndHeadSpriteTurn) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 30);
    b->_direction = {1, 0, 0};
    b->speedScale = 2;
    Vec3 before = b->head->Position();
    Move(*b, Vec3(1, 0, 0), 1.5f);
    // base 5 x dt, plus bodySize x 0.01 x speedScale x f per frame
    EXPECT_NEAR(b->head->Position().x - before.x, 5.0f / 60 + 0.01f * 2 * 1.5f, 1e-4);
    b->TargetForward = 90;
    b->ForwardAngle = 0;
    b->TurnHeadSprite(750);
    EXPECT_NEAR(b->ForwardAngle, 12.5f, 1e-4);
    b->TargetForward = -90;  // 270: clockwise from 12.5
    b->TurnHeadSprite(750);
    EXPECT_NEAR(b->ForwardAngle, 0, 1e-4);
}

// Nothing is drawn in between: the parts that a cut leaves on the arena are where their
// records were, turned and sized as they were, since they lie there as food from now on.
TEST_F(ArenaSnake, CutPartsLieWhereTheirRecordsWereWithoutADrawing) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 150);
    for (int f = 0; f < 200; ++f) Move(*b, Vec3(std::cos(f * 0.03f), std::sin(f * 0.03f), 0));
    struct Was {
        engine::GameObject* object;
        Vec3 position;
        float angle, scale;
    };
    std::vector<Was> lost;
    for (int i = 8; i < b->partCount(); ++i) {
        const GameObj* part = b->bodyParts[size_t(i)];
        lost.push_back({part->gameObject(), part->Position(), part->ForwardAngle(), part->Scale()});
    }
    ASSERT_FALSE(lost.empty());
    b->Loose(8, false);
    for (const Was& w : lost) {
        EXPECT_EQ(w.object->transform.position(), w.position);
        EXPECT_EQ(w.object->transform.localRotation(), w.angle);
        EXPECT_EQ(w.object->transform.localScale(), Vec3(w.scale, w.scale, w.scale));
    }
}

TEST_F(ArenaSnake, SteadyMovementAllocatesNoTrailPoints) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 100);
    for (int f = 0; f < 600; ++f) Move(*b, Vec3(std::cos(f * 0.02f), std::sin(f * 0.02f), 0));
    int capacity = b->currentPath.capacity();
    for (int f = 600; f < 1800; ++f) Move(*b, Vec3(std::cos(f * 0.02f), std::sin(f * 0.02f), 0));
    EXPECT_EQ(b->currentPath.capacity(), capacity);
}

// A match's snakes take, when they are made, the room that a few of them may grow into: one
// of 21 snakes growing to 200 parts in play moves into part rooms and trail rings kept for it,
// and its parts take records made for the pool's objects.
struct ArenaSnakeLargePool : ArenaSnake {
    void SetUp() override {
        poolSize = 1000;
        ArenaSnake::SetUp();
    }
};

TEST_F(ArenaSnakeLargePool, GrowingInPlayTakesRoomKeptWhenTheSnakesWereMade) {
    for (int id = 2; id < 23; ++id) SpawnBot(id, {10 + 4.0f * float(id - 2), 50, 0}, 100);
    BotSnake* b = static_cast<BotSnake*>(snakes.front().get());
    const Player::BodyRoomCounts before = Player::BodyRoomsMade();
    const int ringBefore = b->currentPath.capacity();
    for (int f = 0; (b->partCount() < 200 || f < 2400) && f < 20000; ++f) {
        if (b->partCount() < 200) b->Earn(4);
        Move(*b, Vec3(std::cos(float(f) * 0.01f), std::sin(float(f) * 0.01f), 0));
    }
    ASSERT_GE(b->partCount(), 200);
    ASSERT_GT(b->currentPath.capacity(), ringBefore);  // the trail has outgrown its ring
    const Player::BodyRoomCounts after = Player::BodyRoomsMade();
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.rooms, before.rooms);
    EXPECT_EQ(after.rings, before.rings);
}

// Each part keeps its position, scale and angle while its snake's part arrays grow, close up
// behind a removed part or lose their tail (a cut sizes the parts left again), and the slots
// of the parts still on the snake agree with them.
TEST_F(ArenaSnake, PartsKeepTheirValuesWhenTheirSlotsMove) {
    struct Case {
        const char* name;
        std::function<void(Player&)> change;
        bool resizes = false;
        bool movesSlots = false;
    };
    // A new snake may take over a dead one's larger room, so the growth goes on until the
    // slots have moved (or far past any room a test makes).
    const auto growPastRoom = [](Player& p) {
        const PartPose* before = p.bodyPoses();
        for (int k = 0; k < 200 || (p.bodyPoses() == before && k < 100000); ++k) p.addBodyPart();
    };
    const Case cases[] = {
        {"growth past the room", growPastRoom, false, true},
        {"head removed", [](Player& p) { p.removeBodyPart(0); }},
        {"middle part removed", [](Player& p) { p.removeBodyPart(40); }},
        {"tail removed", [](Player& p) { p.removeBodyPart(p.partCount() - 1); }},
        {"cut", [](Player& p) { p.Loose(30, false); }, true},
        {"killed", [](Player& p) { p.Loose(2, false); }},
    };
    int id = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BotSnake* b = SpawnBot(id++, {50, 50, 0}, 1000);
        ASSERT_EQ(b->partCount(), 101);
        struct Was {
            GameObj* part;
            PartPose pose;
        };
        std::vector<Was> was;
        for (int i = 0; i < b->partCount(); ++i) {
            GameObj* part = b->bodyParts[size_t(i)];
            part->SetPosition({float(i), 2.0f * float(i), 0});
            part->SetScale(0.5f + 0.01f * float(i));
            part->SetForwardAngle(float(i) + 0.25f);
            was.push_back({part, {part->Position(), part->Scale(), part->ForwardAngle()}});
        }
        const PartPose* before = b->bodyPoses();
        c.change(*b);
        if (c.movesSlots) {
            ASSERT_NE(b->bodyPoses(), before);
        }
        for (const Was& w : was) {
            const auto at = std::find(b->bodyParts.begin(), b->bodyParts.end(), w.part);
            const bool kept = at != b->bodyParts.end();
            // Off the snake (or its head) a part keeps the values itself, so nothing the snake
            // does later can reach them.
            EXPECT_EQ(w.part->posedHere(), !kept || at == b->bodyParts.begin());
            EXPECT_EQ(w.part->Position(), w.pose.position);
            if (!(c.resizes && kept)) {
                EXPECT_EQ(w.part->Scale(), w.pose.scale);
            }
            EXPECT_EQ(w.part->ForwardAngle(), w.pose.angle);
        }
        for (int i = 1; i < b->partCount(); ++i) {
            const GameObj* part = b->bodyParts[size_t(i)];
            const PartPose& slot = b->bodyPoses()[i];
            EXPECT_EQ(&part->Pose(), &slot) << i;
            EXPECT_EQ(slot.position, part->Position()) << i;
            EXPECT_EQ(slot.scale, part->Scale()) << i;
            EXPECT_EQ(slot.angle, part->ForwardAngle()) << i;
        }
    }
}

// A copy of a part is a record of its own: neither follows the other.
TEST_F(ArenaSnake, CopyOfAPartStandsAlone) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 100);
    GameObj* part = b->bodyParts[4];
    part->SetForwardAngle(33);
    GameObj copy = *part;
    EXPECT_EQ(copy.Position(), part->Position());
    EXPECT_EQ(copy.ForwardAngle(), 33);
    copy.SetForwardAngle(10);
    EXPECT_EQ(part->ForwardAngle(), 33);
    for (int f = 0; f < 60; ++f) Move(*b, Vec3(0, 1, 0));
    EXPECT_NE(part->Position(), Vec3(50, 50, 0));
    EXPECT_EQ(copy.Position(), Vec3(50, 50, 0));
    EXPECT_EQ(b->bodyPoses()[4].position, part->Position());
    // Assigning to a part on a snake writes its slot: the part stays in step with the snake.
    *part = copy;
    EXPECT_EQ(b->bodyPoses()[4].position, Vec3(50, 50, 0));
    EXPECT_EQ(b->bodyPoses()[4].angle, 10);
    EXPECT_FALSE(part->posedHere());
}

TEST_F(ArenaSnake, RepositionEntersHeadAndClearsTailCell) {
    BotSnake* b = SpawnBot(7, {50.5f, 50.5f, 0}, 60);
    b->_direction = {1, 0, 0};
    b->RepositionBodyParts();
    // The head's entry was added and then cleared again: the tail sits in the same cell.
    EXPECT_EQ(grid->entryCount(50, 50), 0);
    for (int f = 0; f < 120; ++f) Move(*b, Vec3(1, 0, 0));
    int cx = int(b->head->Position().x);
    auto e = grid->cellEntries(cx, 50);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().playerID, 7);
    EXPECT_FALSE(e.back().isStatic);
    EXPECT_EQ(grid->entryCount(50, 50), 0);
}

namespace {
// Body placement written out step by step on copies of the parts and of the trail (newest
// point first), turning each part the moment it moves. Returns the index of the cursor.
size_t PlaceAlongTrail(std::vector<GameObj>& parts, const std::vector<Vec3>& trail, Vec3 direction, float s) {
    auto sqr = [](Vec3 a, Vec3 b) { return (a - b).sqrMagnitude(); };
    size_t c = 0;
    GameObj& h = parts[0];
    h.SetPosition(h.Position() + direction * engine::Time::deltaTime() * 5.0f);
    if (sqr(h.Position(), trail[c]) < (s * 0.53f) * (s * 0.53f) && c + 1 < trail.size()) ++c;
    Vec3 prev = h.Position();
    bool ranOut = false;
    for (size_t i = 1; i < parts.size(); ++i) {
        GameObj& p = parts[i];
        if (ranOut) {
            p.SetPosition(prev);
            continue;
        }
        const float g = p.Scale() * 0.53f;
        float r = g;
        if (sqr(prev, trail[c]) >= g * g) {
            Vec3 to = prev + (trail[c] - prev).normalized() * g;
            p.SetForwardAgle(p.Position(), to);
            p.SetPosition(to);
        } else {
            Vec3 from = prev;
            for (;;) {
                p.SetForwardAgle(p.Position(), trail[c]);
                p.SetPosition(trail[c]);
                r -= (trail[c] - from).magnitude();
                from = trail[c];
                if (c + 1 == trail.size()) {
                    ranOut = true;
                    break;
                }
                ++c;
                if (!(sqr(p.Position(), trail[c]) < r * r)) break;
            }
            p.SetPosition(ranOut ? prev : p.Position() + (trail[c] - p.Position()).normalized() * r);
        }
        prev = p.Position();
    }
    return c;
}
}  // namespace

TEST_F(ArenaSnake, PlacementMatchesTheTrailWalkPartByPart) {
    // A thick snake's parts lie more than a trail step apart, so each walks past several points.
    for (const float length : {150.0f, 1500.0f}) {
        SCOPED_TRACE(length);
        BotSnake* b = SpawnBot(2, {50, 50, 0}, length);
        b->bodySize = length / 800 + 1;
        b->ReSizeBodyParts();
        const float scales[] = {1, 0.05f, 1, 2.5f, 1, 0.5f, 1, 30};  // short and long turns
        for (int f = 0; f < 480; ++f) {
            world->setTimeScale(scales[f % 8]);
            world->step();
            if (f % 40 == 39) b->Earn(4);  // new parts walk in from (-500, -500)
            if (f == 300) b->Loose(12, false);
            Vec3 input(std::cos(f * 0.05f) + 0.3f * std::sin(f * 0.31f), std::sin(f * 0.05f), 0);
            if (f % 50 < 12) input = Vec3(-input.y, input.x, 0);  // a sharp bend: parts turn over several frames
            b->setPlayerDirection(input);
            b->SteerHeading();

            std::vector<GameObj> want;
            for (GameObj* part : b->bodyParts) {
                GameObj copy;
                copy.SetPosition(part->Position());
                copy.SetScale(part->Scale());
                copy.SetForwardAngle(part->ForwardAngle());
                want.push_back(copy);
            }
            std::vector<Vec3> trail;
            for (int k = 0; k < b->currentPath.pointCount(); ++k) trail.push_back(b->currentPath.point(k));
            const size_t cursor = PlaceAlongTrail(want, trail, b->_direction, b->bodySize);

            std::vector<Vec3> objectsBefore;
            for (GameObj* part : b->bodyParts) objectsBefore.push_back(part->gameObject()->transform.position());
            b->RepositionBodyParts();
            ASSERT_EQ(b->partCount(), int(want.size()));
            for (size_t i = 0; i < want.size(); ++i) {
                const GameObj* part = b->bodyParts[i];
                ASSERT_EQ(part->Position(), want[i].Position()) << "frame " << f << " part " << i;
                ASSERT_EQ(part->ForwardAngle(), want[i].ForwardAngle()) << "frame " << f << " part " << i;
                // Only the records moved; the scene objects follow when a frame is drawn.
                if (i > 0) {
                    ASSERT_EQ(part->gameObject()->transform.position(), objectsBefore[i]);
                }
            }
            if (f % 7 == 0) {
                engine::World::prepareDraw();
                for (size_t i = 1; i < want.size(); ++i) {
                    const GameObj* part = b->bodyParts[i];
                    const engine::Transform& t = part->gameObject()->transform;
                    ASSERT_EQ(t.position(), part->Position()) << "frame " << f << " part " << i;
                    ASSERT_EQ(t.localRotation(), part->ForwardAngle()) << "frame " << f << " part " << i;
                    ASSERT_EQ(t.localScale(), Vec3(part->Scale(), part->Scale(), part->Scale()));
                }
            }
            // The trail is cut just behind the cursor.
            ASSERT_EQ(b->currentPath.pointCount(), int(cursor + 1)) << "frame " << f;

            b->AdvanceHead(1);
            b->ClampHead();
            b->RecordHead();
        }
        world->setTimeScale(1);
    }
}

TEST_F(ArenaSnake, FreshPartsAreOpaqueEvenFromATranslucentPooledObject) {
    // A ghost bot's dash leaves its last part translucent on the ground; once eaten, the
    // object is free again and the next snake built takes it from the pool.
    BotSnake* ghost = SpawnBot(2, {20, 20, 0}, 60);
    ghost->UseGhostBooster();
    engine::GameObject* lost = ghost->bodyParts.back()->gameObject();
    ghost->Loose(ghost->partCount() - 1, false);
    ASSERT_FLOAT_EQ(lost->GetComponent<engine::SpriteRenderer>()->color.a, 0.35f);
    lost->SetActive(false);  // eaten

    PlayerSnake* p = SpawnPlayer({50, 50, 0}, 60);
    bool reused = false;
    for (GameObj* part : p->bodyParts) {
        reused |= part->gameObject() == lost;
        EXPECT_EQ(part->Sprite->color, engine::Color::white());
    }
    EXPECT_TRUE(reused);
}

TEST_F(ArenaSnake, PausedFramesMoveNothing) {
    BotSnake* b = SpawnBot(2, {50, 50, 0}, 80);
    for (int f = 0; f < 120; ++f) Move(*b, Vec3(1, 0.5f, 0));
    b->speedScale = 30;  // mid-dash
    world->setTimeScale(0);
    world->step();
    Move(*b, Vec3(-1, 0.2f, 0));  // the body settles behind the last advance
    std::vector<Vec3> before;
    for (GameObj* part : b->bodyParts) before.push_back(part->Position());
    for (int f = 0; f < 60; ++f) Move(*b, Vec3(-1, 0.2f, 0));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(b->bodyParts[i]->Position(), before[i]) << i;
    world->setTimeScale(1);
    world->step();
    Move(*b, Vec3(1, 0.5f, 0));
    EXPECT_GT(Dist(b->head->Position(), before[0]), 0.3f);  // running again, at dash speed
}

namespace {
// Twin snakes: the same body, trail, heading and scales, under another ID.
void MakeTwin(const Player& from, Player& to) {
    ASSERT_EQ(from.partCount(), to.partCount());
    for (size_t i = 0; i < from.bodyParts.size(); ++i) {
        to.bodyParts[i]->SetPosition(from.bodyParts[i]->Position());
        to.bodyParts[i]->SetForwardAngle(from.bodyParts[i]->ForwardAngle());
    }
    to._direction = from._direction;
    to.tempDirection = from.tempDirection;
}

void ExpectSameBody(const Player& a, const Player& b, int frame) {
    ASSERT_EQ(a.partCount(), b.partCount()) << "frame " << frame;
    for (size_t i = 0; i < a.bodyParts.size(); ++i) {
        ASSERT_EQ(a.bodyParts[i]->Position(), b.bodyParts[i]->Position()) << "frame " << frame << " part " << i;
        ASSERT_EQ(a.bodyParts[i]->ForwardAngle(), b.bodyParts[i]->ForwardAngle()) << "frame " << frame << " part " << i;
        ASSERT_EQ(a.bodyParts[i]->Scale(), b.bodyParts[i]->Scale()) << "frame " << frame << " part " << i;
    }
    ASSERT_EQ(a.currentPath.pointCount(), b.currentPath.pointCount()) << "frame " << frame;
    for (int k = 0; k < a.currentPath.pointCount(); ++k)
        ASSERT_EQ(a.currentPath.point(k), b.currentPath.point(k)) << "frame " << frame << " point " << k;
}
}  // namespace

TEST_F(ArenaSnake, BatchedPlacementEqualsPlacingEachSnakeAlone) {
    // Snakes of different lengths (lanes ending at different parts) against twins that place
    // their bodies one by one: a few, in the queue's own groups, and enough for the flush to
    // take them in groups of like length. Fresh snakes start stacked, so the trail runs out
    // in the first frames; growth, cuts and uneven frame times follow.
    const float lengths[] = {60, 240, 100, 30, 400, 150, 80};
    for (const int count : {7, 40}) {
        SCOPED_TRACE(count);
        snakes.clear();
        std::vector<Player*> batched, alone;
        for (int k = 0; k < count; ++k) {
            Vec3 at(10.0f + 2.0f * float(k), 30.0f + 5.0f * float(k % 3), 0);
            batched.push_back(SpawnBot(10 + k, at, lengths[k % 7]));
            alone.push_back(SpawnBot(100 + k, at, lengths[k % 7]));
            MakeTwin(*batched.back(), *alone.back());
        }
        const float scales[] = {1, 1, 2.5f, 1, 0.5f, 1, 1.7f, 1};
        for (int f = 0; f < 400; ++f) {
            world->setTimeScale(scales[f % 8]);
            world->step();
            if (f % 37 == 36)
                for (int k = 0; k < count; k += 2) {
                    batched[size_t(k)]->Earn(4);
                    alone[size_t(k)]->Earn(4);
                }
            if (f == 250) {
                batched[4]->Loose(9, false);
                alone[4]->Loose(9, false);
            }
            const auto input = [&](int k) {
                const float w = float(f) * 0.04f + float(k);
                return Vec3(std::cos(w) + 0.2f * std::sin(float(f) * 0.3f), std::sin(w), 0);
            };
            Player::BeginBodyBatch();
            for (int k = 0; k < count; ++k) {
                Player& b = *batched[size_t(k)];
                const Vec3 tail = b.bodyParts.back()->Position();
                const int points = b.currentPath.pointCount();
                Move(b, input(k));
                ASSERT_TRUE(b.placementPending());
                // Queued: the body and the trail wait for the flush.
                ASSERT_EQ(b.bodyParts.back()->Position(), tail);
                ASSERT_EQ(b.currentPath.pointCount(), points);
            }
            Player::FlushBodyPlacement();
            // The twins step with no batch open: each lays its body at once.
            for (int k = 0; k < count; ++k) {
                Move(*alone[size_t(k)], input(k));
                ASSERT_FALSE(alone[size_t(k)]->placementPending());
            }
            for (int k = 0; k < count; ++k) {
                ASSERT_FALSE(batched[size_t(k)]->placementPending());
                ExpectSameBody(*batched[size_t(k)], *alone[size_t(k)], f);
            }
        }
    }
    world->setTimeScale(1);
}

TEST_F(ArenaSnake, ChangingAQueuedBodyLaysItFirst) {
    // A cut, a growth or a second step of a queued snake sees the body as placed.
    BotSnake* b = SpawnBot(2, {40, 40, 0}, 200);
    BotSnake* t = SpawnBot(3, {40, 40, 0}, 200);
    MakeTwin(*b, *t);
    for (int f = 0; f < 120; ++f) {
        Move(*b, Vec3(1, 0.3f, 0));
        Move(*t, Vec3(1, 0.3f, 0));
    }
    struct Case {
        const char* what;
        std::function<void(Player&)> change;
        bool queuedAgain;  // the change is itself a step
    };
    const Case cases[] = {
        {"cut", [](Player& p) { p.Loose(12, false); }, false},
        {"growth", [](Player& p) { p.Earn(40); }, false},
        {"resize", [](Player& p) { p.ReSizeBodyParts(); }, false},
        {"second step", [](Player& p) { Move(p, Vec3(0, 1, 0)); }, true},
        {"drawing", [](Player& p) { p.WriteSceneObjects(); }, false},
    };
    for (const Case& c : cases) {
        Player::BeginBodyBatch();
        Move(*b, Vec3(0.5f, 1, 0));
        ASSERT_TRUE(b->placementPending());
        c.change(*b);
        EXPECT_EQ(b->placementPending(), c.queuedAgain) << c.what;
        Player::FlushBodyPlacement();
        Move(*t, Vec3(0.5f, 1, 0));
        c.change(*t);
        ExpectSameBody(*b, *t, 0);
    }
}

TEST_F(ArenaSnake, QueuedSnakeClearsItsTailCellAtTheFlush) {
    BotSnake* b = SpawnBot(7, {50.5f, 50.5f, 0}, 60);
    b->_direction = {1, 0, 0};
    Player::BeginBodyBatch();
    b->MoveBody();
    // The head's entry is in; the tail (in the same cell) has not cleared it yet.
    EXPECT_EQ(grid->entryCount(50, 50), 1);
    Player::FlushBodyPlacement();
    EXPECT_EQ(grid->entryCount(50, 50), 0);
}

TEST_F(ArenaSnake, GridEntriesAreTheSameWithOrWithoutTheBatch) {
    // A long snake runs along a row towards a short one with the same ID that runs the other
    // way, a third crosses the row and a fourth circles near it: a tail clears every entry of its ID in its cell, so
    // the order of one snake's tail and the next one's head matters. Every cell's entries after each frame.
    // Circling snakes of mixed lengths around them make the flush take its groups by length.
    struct Runner {
        int id;
        Vec3 at;
        float length;
        float turn;  // input turning per frame; 0 for straight on
        Vec3 heading;
    };
    std::vector<Runner> runners = {
        {5, {20, 50.5f, 0}, 200, 0, {1, 0, 0}},
        {5, {40, 50.5f, 0}, 40, 0, {-1, 0, 0}},
        {7, {36, 56, 0}, 60, 0.2f, {0, -1, 0}},
        {6, {30.5f, 35, 0}, 120, 0, {0, 1, 0}},
    };
    const float lengths[] = {30, 300, 80, 150, 50, 220};
    for (int k = 0; k < 36; ++k)
        runners.push_back({20 + k, {18.0f + float(k % 6) * 5.5f, 32.0f + float(k / 6) * 4.5f, 0}, lengths[k % 6],
                           0.05f + 0.01f * float(k % 5), {0, 1, 0}});
    auto run = [&](bool batch) {
        snakes.clear();
        grid->BuildGrid();
        engine::Random::game().setSeed(99);
        std::vector<Player*> ring;
        for (const Runner& r : runners) {
            ring.push_back(SpawnBot(r.id, r.at, r.length));
            ring.back()->_direction = r.heading;
        }
        std::vector<std::vector<ColInfo>> cells;
        for (int f = 0; f < 300; ++f) {
            if (batch) Player::BeginBodyBatch();
            for (size_t k = 0; k < ring.size(); ++k) {
                const float w = float(f) * runners[k].turn;
                Move(*ring[k], runners[k].turn > 0 ? Vec3(std::cos(w), std::sin(w), 0) : runners[k].heading);
            }
            if (batch) Player::FlushBodyPlacement();
            for (int j = 30; j < 60; ++j)
                for (int i = 15; i < 50; ++i) cells.push_back(grid->cellEntries(i, j));
        }
        return cells;
    };
    const auto alone = run(false);
    const auto batched = run(true);
    ASSERT_EQ(alone.size(), batched.size());
    size_t filled = 0;
    for (size_t c = 0; c < alone.size(); ++c) {
        ASSERT_EQ(alone[c].size(), batched[c].size()) << "cell " << c;
        filled += !alone[c].empty();
        for (size_t e = 0; e < alone[c].size(); ++e) {
            ASSERT_EQ(alone[c][e].playerID, batched[c][e].playerID) << "cell " << c;
            ASSERT_EQ(alone[c][e].size, batched[c][e].size) << "cell " << c;
        }
    }
    EXPECT_GT(filled, 1000u);
}

TEST_F(ArenaSnake, ANewSnakeReusesTheRecordsOfGoneOnesAsNew) {
    // A snake that turned, was cut and died leaves its records behind; the next snakes are
    // built from them and start exactly as from fresh ones.
    BotSnake* old = SpawnBot(2, {30, 30, 0}, 120);
    for (int f = 0; f < 200; ++f) Move(*old, Vec3(std::cos(f * 0.05f), std::sin(f * 0.05f), 0));
    old->Loose(8, false);
    std::vector<const GameObj*> used;
    for (int f = 0; f < 30; ++f) Move(*old, Vec3(0, 1, 0));
    for (const GameObj* part : old->bodyParts) used.push_back(part);
    old->Loose(2, false);
    ASSERT_TRUE(old->isDead);
    snakes.erase(snakes.begin());

    BotSnake* fresh = SpawnBot(3, {60, 60, 0}, 120);
    size_t reused = 0;
    for (const GameObj* part : fresh->bodyParts) {
        reused += std::find(used.begin(), used.end(), part) != used.end();
        EXPECT_TRUE(part->isLive);
        EXPECT_EQ(part->ForwardAngle(), 0.0f);
        EXPECT_EQ(part->Position(), Vec3(60, 60, 0));
    }
    EXPECT_GT(reused, 0u);
    EXPECT_EQ(fresh->bodyParts[0], fresh->head);
    EXPECT_EQ(fresh->partCount(), 13);
}
