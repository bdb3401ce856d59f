// The pilot's dash corridor: its edges, and the four-lane scan of a body against the plain
// part-by-part test.
#include "arena/dash_corridor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kReach = 3.5f;
constexpr float kHalf = 0.8f;

float Up(float v) { return std::nextafter(v, std::numeric_limits<float>::infinity()); }
float Down(float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); }

// Heading +x from the origin: along is x and side is |y|, both exact.
TEST(DashCorridor, EdgesAlongAnAxis) {
    const DashCorridor c({0, 0}, {1, 0}, kReach, kHalf);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 at;
        bool in;
    };
    const Case table[] = {
        {{1, 0, 0}, true},
        {{0, 0, 0}, false},  // at the head: not ahead
        {{Up(0), 0, 0}, true},
        {{-1, 0, 0}, false},  // behind
        {{kReach, 0, 0}, true},
        {{Up(kReach), 0, 0}, false},
        {{2, kHalf, 0}, false},  // the side edge is out
        {{2, -kHalf, 0}, false},
        {{2, Down(kHalf), 0}, true},
        {{2, Up(-kHalf), 0}, true},
        {{2, 0, 99}, true},  // height does not count
        {{inf, 0, 0}, false},
        {{2, inf, 0}, false},
        {{nan, 0, 0}, false},
        {{2, nan, 0}, false},
    };
    for (const Case& k : table) EXPECT_EQ(c.contains(k.at), k.in) << k.at.x << ", " << k.at.y;
    // Turned a quarter: the same edges on the other axis.
    const DashCorridor down({0, 0}, {0, -1}, kReach, kHalf);
    EXPECT_TRUE(down.contains({0, -kReach, 0}));
    EXPECT_FALSE(down.contains({kHalf, -1, 0}));
    EXPECT_FALSE(down.contains({0, 1, 0}));
}

// Any layout: the scan's answer is whether some part passes the plain test. Parts are put
// anywhere near the corridor, on its edges (and a float step either side of them), and
// at infinities and NaN; each body length from 0 to 13 puts the parts in every lane and
// in the scalar tail.
TEST(DashCorridor, ScanAgreesWithThePlainTestOnEveryLayout) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f};
    int inside = 0, outside = 0;
    for (int layout = 0; layout < 20000; ++layout) {
        // Axis headings make the edges exact; others make them round.
        Vec2 fwd;
        switch (layout % 4) {
            case 0: fwd = {1, 0}; break;
            case 1: fwd = {0, -1}; break;
            default: fwd = engine::normalized(Vec2{unit(gen), unit(gen)});
        }
        if (fwd.sqrMagnitude() == 0) fwd = {0, 1};
        const Vec2 from{50 * unit(gen), 50 * unit(gen)};
        const Vec2 side{-fwd.y, fwd.x};
        const DashCorridor c(from, fwd, kReach, kHalf);
        const size_t count = size_t(layout % 14);
        std::vector<PartPose> poses(count);
        for (PartPose& q : poses) {
            float along = 0, off = 0;
            switch (gen() % 4) {
                case 0:  // anywhere around
                    along = 5 * unit(gen);
                    off = 2 * unit(gen);
                    break;
                case 1: {  // an edge along the heading
                    const float edges[] = {0.0f, kReach};
                    along = edges[gen() % 2];
                    off = kHalf * unit(gen);
                    break;
                }
                case 2:  // an edge to the side
                    along = kReach * (0.5f + 0.5f * unit(gen));
                    off = (gen() % 2 ? kHalf : -kHalf);
                    break;
                default:
                    along = 100 * unit(gen);
                    off = 100 * unit(gen);
            }
            Vec2 at = from + fwd * along + side * off;
            switch (gen() % 8) {  // a float step off the point, or a special value
                case 0: at.x = Up(at.x); break;
                case 1: at.y = Down(at.y); break;
                case 2: (gen() % 2 ? at.x : at.y) = specials[gen() % 5]; break;
                default: break;
            }
            q.position = {at.x, at.y, unit(gen)};
            q.scale = unit(gen);
        }
        const auto anyInside = [&] {
            for (const PartPose& q : poses)
                if (c.contains(q.position)) return true;
            return false;
        };
        // Random parts are often inside: now and then none is, or just one, in any lane.
        if (const unsigned r = gen() % 3; r > 0) {
            for (PartPose& q : poses)
                if (c.contains(q.position)) q.position = {from.x - 10 * fwd.x, from.y - 10 * fwd.y, 0};
            if (r == 1 && count) poses[gen() % count].position = {from.x + 2 * fwd.x, from.y + 2 * fwd.y, 0};
        }
        const bool want = anyInside();
        ASSERT_EQ(c.anyIn(poses.data(), count), want) << "layout " << layout;
        (want ? inside : outside) += 1;
    }
    // Both answers are well represented.
    EXPECT_GT(inside, 4000);
    EXPECT_GT(outside, 4000);
}

}  // namespace
