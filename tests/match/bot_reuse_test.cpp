// Bots that replace dead ones are built in the dead ones' records and eaten heads: a match
// plays exactly as with fresh ones, and its objects and records stop growing.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "arena/autopilot.h"
#include "arena/enemy_control.h"
#include "engine/media/animation.h"
#include "engine/media/sprite_renderer.h"
#include "match/match_fixture.h"

using namespace match_test;

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// What a player could tell of the arena: every snake, its head object and its horns.
std::string Arena(const GameManager& gm) {
    std::ostringstream s;
    for (const Player* p : gm.allPlayers) {
        s << p->playerID << ' ' << p->name << ' ' << Bits(p->length) << ' ' << p->score << ' ' << p->partCount()
          << ' ' << Bits(p->bodySize) << ' ' << Bits(p->ForwardAngle) << ' ' << p->isUsingGhostBooster
          << ' ' << (p->skin ? p->skin->number : -2) << ' ' << (p->nameTxt ? p->nameTxt->text() : "-");
        if (engine::GameObject* h = p->head ? p->head->gameObject() : nullptr) {
            engine::Vec3 pos = h->transform.position();
            s << " head " << h->name << ' ' << Bits(pos.x) << ' ' << Bits(pos.y) << ' '
              << Bits(h->transform.rotation()) << ' ' << h->GetComponent<engine::SpriteRenderer>()->sortingOrder;
            for (int i = 0; i < h->transform.childCount(); ++i) {
                engine::GameObject* horn = h->transform.getChild(i)->gameObject();
                auto* anim = horn->GetComponent<engine::Animation>();
                s << " child " << horn->name << ' ' << Bits(horn->transform.localRotation()) << ' '
                  << (anim ? int(anim->isPlaying()) : -1);
            }
        }
        s << '\n';
    }
    return s.str();
}

struct Played {
    std::string arena;  // once a second
    int respawns = 0;
    int renewedHeads = 0;
    size_t objectsAtStart = 0, objectsAtEnd = 0;
};

Played Play(uint64_t seed, bool reuse, int seconds) {
    GameManager::reuseDeadBots = reuse;
    Played out;
    {
        MatchWorld m(seed, [] { Prefs::SetInt("battleCount", 3); });
        Autopilot pilot(seed);
        m.keepPlayerAlive();
        auto steer = m.beforeStep;
        m.beforeStep = [&] {
            steer();
            pilot.step();
        };
        m.step(2);
        m.startQuickMatch();
        const int firstID = Items::IDs;
        out.objectsAtStart = m.world->objectCount();
        for (int s = 0; s < seconds; ++s) {
            m.step(60);
            out.arena += Arena(m.gm()) + "--\n";
        }
        out.respawns = Items::IDs - firstID;
        out.objectsAtEnd = m.world->objectCount();
        for (const Player* p : m.gm().allPlayers)
            if (p->head && p->head->gameObject()->renewals() > 0) ++out.renewedHeads;
    }
    GameManager::reuseDeadBots = true;
    return out;
}

TEST(BotReuse, MatchPlaysAsWithFreshBotsAndStopsGrowing) {
    for (uint64_t seed : {3u, 11u}) {
        const Played fresh = Play(seed, false, 80);
        const Played reused = Play(seed, true, 80);
        ASSERT_GT(fresh.respawns, 10) << seed;  // the comparison covers many replacements
        EXPECT_EQ(reused.respawns, fresh.respawns) << seed;
        EXPECT_EQ(reused.arena, fresh.arena) << seed;
        EXPECT_GT(reused.renewedHeads, 0) << seed;
        EXPECT_EQ(fresh.renewedHeads, 0) << seed;
        // Fresh heads pile up, three objects each; renewed ones take the eaten heads' place.
        EXPECT_GE(fresh.objectsAtEnd, fresh.objectsAtStart + size_t(3 * fresh.respawns)) << seed;
        EXPECT_LT(reused.objectsAtEnd, fresh.objectsAtEnd - size_t(3 * reused.renewedHeads) + 1) << seed;
    }
}

}  // namespace
