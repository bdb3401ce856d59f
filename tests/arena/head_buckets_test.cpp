// The start-position look-up of heads against the plain scan of every head.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "arena/enemy_control.h"
#include "arena/head_buckets.h"
#include "engine/core/random.h"

namespace {
using engine::Vec2;

struct Field {
    std::vector<std::unique_ptr<EnemyControl>> bots;
    std::vector<std::unique_ptr<BodyPart>> parts;
    std::vector<Player*> list;
    std::vector<Vec2> gone;  // where heads that left the list stood
    Player* add(float x, float y) {
        bots.push_back(std::make_unique<EnemyControl>());
        parts.push_back(std::make_unique<BodyPart>(nullptr, nullptr, engine::Vec3(x, y, 0)));
        bots.back()->head = parts.back().get();
        list.push_back(bots.back().get());
        return list.back();
    }
    void remove(size_t i) {
        if (list[i]->head) gone.push_back(list[i]->head->Position().xy());
        list.erase(list.begin() + std::ptrdiff_t(i));
    }
};

bool PlainAnyWithin6(const std::vector<Player*>& list, Vec2 c) {
    for (const Player* p : list)
        if (p->head && (p->head->Position().xy() - c).sqrMagnitude() < 36.0f) return true;
    return false;
}

// Points all over and beyond the arena, and points just inside and just outside 6 units of
// every head there is and of every head that has gone.
void ExpectPlainAnswers(HeadBuckets& buckets, const Field& f, engine::Random& rng, float extent) {
    std::vector<Vec2> probes;
    for (int i = 0; i < 300; ++i) probes.push_back({rng.range(-20.0f, extent + 20.0f), rng.range(-20.0f, extent + 20.0f)});
    std::vector<Vec2> centres = f.gone;
    for (const Player* p : f.list)
        if (p->head) centres.push_back(p->head->Position().xy());
    for (Vec2 h : centres)
        for (Vec2 d : {Vec2{0, 0}, Vec2{5.99f, 0}, Vec2{0, -6.01f}, Vec2{-4.2f, 4.2f}, Vec2{4.25f, 4.25f}})
            probes.push_back({h.x + d.x, h.y + d.y});
    for (Vec2 c : probes) ASSERT_EQ(buckets.anyWithin6(c), PlainAnyWithin6(f.list, c)) << c.x << " " << c.y;
}

Vec2 PlainFirstClear(const std::vector<Player*>& list, engine::Random& rng, float lo, float hi, int attempts) {
    Vec2 c = rng.insideSquare(lo, hi);
    for (int attempt = 0; attempt < attempts && PlainAnyWithin6(list, c); ++attempt) c = rng.insideSquare(lo, hi);
    return c;
}
}  // namespace

// Random fields (heads beyond the arena, on bucket edges, two on one point, a snake without
// a head), changed between look-ups as respawns change the list (heads gone, heads come at
// the end) and as frames do (heads moved, the list reordered).
TEST(HeadBuckets, AnswersAsThePlainScanWhileTheListChanges) {
    for (float extent : {100.0f, 150.0f}) {
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(::testing::Message() << extent << " " << seed);
            engine::Random rng(seed);
            Field f;
            for (int i = 0; i < 160; ++i) f.add(rng.range(-10.0f, extent + 10.0f), rng.range(-10.0f, extent + 10.0f));
            for (float v : {0.0f, 8.0f, 15.999f, 16.0f, extent}) f.add(v, extent - v);
            f.add(30, 30);
            f.add(30, 30);
            f.add(1e6f, -1e6f);
            f.add(0, 0)->head = nullptr;
            HeadBuckets buckets;
            buckets.update(f.list, extent);
            ExpectPlainAnswers(buckets, f, rng, extent);
            for (int change = 0; change < 30; ++change) {
                f.gone.clear();
                auto any = [&] { return size_t(rng.range(0, int(f.list.size()))); };
                switch (rng.range(0, 7)) {
                    case 0: f.remove(any()); break;
                    case 1: f.add(rng.range(0.0f, extent), rng.range(0.0f, extent)); break;
                    case 2:  // a frame's respawns: two die, two come, one where a dead one lay
                        f.remove(any());
                        f.remove(any());
                        f.add(f.gone[0].x, f.gone[0].y);
                        f.add(rng.range(10.0f, extent - 10.0f), rng.range(10.0f, extent - 10.0f));
                        break;
                    case 3: {  // a head moves a little
                        Player* p = f.list[any()];
                        if (p->head) p->head->SetPosition(p->head->Position() + engine::Vec3(0.5f, -0.25f, 0));
                        break;
                    }
                    case 4: std::swap(f.list[any()], f.list[any()]); break;
                    case 5:  // more gone than are patched
                        for (int i = 0; i < 12; ++i) f.remove(any());
                        break;
                    case 6: break;  // nothing changed
                }
                buckets.update(f.list, extent);
                ExpectPlainAnswers(buckets, f, rng, extent);
            }
        }
    }
}

// The first clear candidate and as many draws as the plain loop, the given up case included,
// for candidates inside the arena and for ones reaching past its edges.
TEST(HeadBuckets, FirstClearCandidateIsThePlainLoops) {
    struct Case {
        float lo, hi;
        int heads, attempts;
    } cases[] = {{10, 90, 120, 2500}, {10, 90, 400, 40}, {-5, 105, 200, 2500}, {0, 100, 400, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi << " " << c.heads);
        Field f;
        engine::Random layout(uint64_t(c.heads));
        for (int i = 0; i < c.heads; ++i) f.add(layout.range(0.0f, 100.0f), layout.range(0.0f, 100.0f));
        HeadBuckets buckets;
        buckets.update(f.list, 100);
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            engine::Random a(seed), b(seed);
            const Vec2 got = buckets.firstClear([&] { return a.insideSquare(c.lo, c.hi); }, c.lo, c.hi, c.attempts);
            const Vec2 want = PlainFirstClear(f.list, b, c.lo, c.hi, c.attempts);
            EXPECT_EQ(got.x, want.x) << seed;
            EXPECT_EQ(got.y, want.y) << seed;
            EXPECT_EQ(a.nextU32(), b.nextU32()) << seed;
        }
    }
}
