#pragma once
// A small arena for the Arena tests: one World with the body-part pool, the collision grid
// and the effect manager, and templates for heads, parts, pellets and effects. No match
// driver, no progression managers: the arena's calls into them do nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/collision_system.h"
#include "arena/particle_manager.h"
#include "arena/player.h"
#include "arena/pool_manager.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/animation.h"
#include "engine/media/particles.h"
#include "engine/media/sprite_renderer.h"
#include "progression/params.h"

namespace arena_test {

// The player's snake without the joystick controller.
class PlayerSnake : public Player {
public:
    PlayerSnake() { playerID = 1; }
    bool IsPlayer() const override { return true; }
};

class BotSnake : public Player {
public:
    explicit BotSnake(int id) { playerID = id; }
};

struct ArenaFixture : ::testing::Test {
    std::unique_ptr<engine::World> world;
    engine::GameObject* partTemplate = nullptr;
    engine::GameObject* headTemplate = nullptr;
    engine::GameObject* eggTemplate = nullptr;
    engine::GameObject* effectTemplate = nullptr;
    engine::GameObject* killTemplate = nullptr;
    poolManager* pool = nullptr;
    CollisionSystem* grid = nullptr;
    ParticleManager* fx = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<std::unique_ptr<Player>> snakes;
    std::shared_ptr<engine::AnimationClip> hornClip;

    // Pool sizes and food are kept small unless a test asks for more.
    int poolSize = 64;
    bool withFood = false;

    void SetUp() override {
        Params::maxSizeBR = 100;
        Params::isBossBattle = false;
        Params::isPlayerGrowActive = Params::isPlayerGrowUsed = false;
        Params::isPlayerGhostActive = Params::isPlayerGhostUsed = false;
        engine::Random::game().setSeed(12345);
        world = std::make_unique<engine::World>();
        hornClip = std::make_shared<engine::AnimationClip>();
        hornClip->length = 0.3f;
        hornClip->rotation = {{0, 0}, {0.15f, 20}, {0.3f, 0}};
    }

    void TearDown() override {
        snakes.clear();
        world.reset();
    }

    // Templates, managers, then one frame so that their Start runs.
    void Build() {
        engine::World& w = *world;
        partTemplate = w.createTemplate("Part");
        partTemplate->AddComponent<engine::SpriteRenderer>();
        headTemplate = w.createTemplate("Head");
        headTemplate->AddComponent<engine::SpriteRenderer>();
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* horn = w.createObject(i == 0 ? "Horn1" : "Horn2", &headTemplate->transform);
            horn->AddComponent<engine::SpriteRenderer>();
            horn->AddComponent<engine::Animation>()->clip = hornClip;
        }
        eggTemplate = w.createTemplate("Egg");
        eggTemplate->tag = "Food";
        eggTemplate->AddComponent<engine::SpriteRenderer>();
        effectTemplate = w.createTemplate("Eat");
        effectTemplate->AddComponent<engine::ParticleSystem>();
        killTemplate = w.createTemplate("Kill");
        killTemplate->AddComponent<engine::ParticleSystem>()->burstCount = 30;

        engine::GameObject* cam = w.createObject("Camera");
        camera = cam->AddComponent<engine::Camera>();

        engine::GameObject* poolObj = w.createObject("Pool");
        pool = poolObj->AddComponent<poolManager>();
        pool->bodyPart = partTemplate;
        pool->eatableObject = partTemplate;
        pool->ejectedMass = partTemplate;
        pool->bodyPartPoolSize = poolSize;
        pool->ejectedMassPoolSize = 2;
        pool->eatableObjectPoolSize = 2;

        engine::GameObject* gridObj = w.createObject("Grid");
        grid = gridObj->AddComponent<CollisionSystem>();
        if (withFood) {
            grid->egg1 = eggTemplate;
            grid->egg4 = eggTemplate;
        }
        engine::GameObject* fxObj = w.createObject("Fx");
        fx = fxObj->AddComponent<ParticleManager>();
        fx->particleTemplate = effectTemplate;
        fx->killTemplate = killTemplate;
        w.step();
    }

    // A snake built as the match driver builds one: head object, MyStart(), MyStart(pos, len).
    template <class T>
    T* Spawn(std::unique_ptr<T> s, engine::Vec3 pos, float startLength) {
        T* raw = s.get();
        engine::GameObject* headObj = world->instantiate(*headTemplate, pos);
        raw->SetHead(headObj);
        raw->MyStart();
        raw->MyStart(pos, startLength);
        snakes.push_back(std::move(s));
        return raw;
    }
    PlayerSnake* SpawnPlayer(engine::Vec3 pos, float len) { return Spawn(std::make_unique<PlayerSnake>(), pos, len); }
    BotSnake* SpawnBot(int id, engine::Vec3 pos, float len) { return Spawn(std::make_unique<BotSnake>(id), pos, len); }

    // The movement step with a fixed input, as the controllers run it.
    static void Move(Player& p, engine::Vec3 input, float f = 1) {
        p.MovementStep(input, f);
        p.TurnHeadSprite(750);
    }

    std::vector<Player*> List() const {
        std::vector<Player*> out;
        for (auto& s : snakes) out.push_back(s.get());
        return out;
    }

    // A pellet scene object at a position, entered in the grid the way SpawnFood does.
    engine::GameObject* Pellet(engine::Vec3 pos) {
        engine::GameObject* go = world->instantiate(*eggTemplate, pos);
        grid->AddFood(go);
        return go;
    }
};

}  // namespace arena_test
