// The exact replacements for libm calls and the fast atan2 of the part turning.
#include "arena/fast_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace {

// Comparing the bit patterns tells 0.0 from -0.0, which == would call equal, and lets a NaN match
// an identical NaN, which == would not.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Finite floats of every magnitude, from their bit patterns.
std::vector<float> AnyFloats(uint32_t seed, int n) {
    std::mt19937 gen(seed);
    std::vector<float> out;
    while (int(out.size()) < n) {
        // Raw 32-bit patterns spread the values evenly over the exponents, so subnormals and huge
        // values turn up as readily as ordinary ones. Patterns of infinity or NaN are dropped,
        // hence the loop runs on the size reached and not on a draw count.
        float f = std::bit_cast<float>(uint32_t(gen()));
        if (std::isfinite(f)) out.push_back(f);
    }
    return out;
}

// The float neighbours of v, up to `ulps` steps each way.
std::vector<float> Around(float v, int ulps) {
    // The result holds v itself plus one value below and one above per step, 2 * ulps + 1 in all.
    std::vector<float> out{v};
    float lo = v, hi = v;
    for (int k = 0; k < ulps; ++k) {
        lo = std::nextafter(lo, -std::numeric_limits<float>::infinity());
        hi = std::nextafter(hi, std::numeric_limits<float>::infinity());
        out.push_back(lo);
        out.push_back(hi);
    }
    return out;
}

TEST(ArenaMath, FloorIsStdFloor) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cases = {0.0f, -0.0f, 1e-45f, -1e-45f, 0.5f, -0.5f, 2.5f, -2.5f, inf, -inf, 3e38f, -3e38f};
    // From 8388608 (2^23) on every float is a whole number, while just below it floats are 0.5
    // apart, so these neighbours straddle the point where Floor has nothing left to cut off.
    for (float edge : {1.0f, -1.0f, 8388608.0f, -8388608.0f, 16777216.0f})
        for (float v : Around(edge, 4)) cases.push_back(v);
    for (float v : AnyFloats(1, 20000)) cases.push_back(v);
    for (float v : cases) EXPECT_TRUE(SameBits(arena_math::Floor(v), std::floor(v))) << v;
    // NaN is checked apart from the table because its payload bits need not match.
    EXPECT_TRUE(std::isnan(arena_math::Floor(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ArenaMath, RoundHalfEvenIsTheDefaultRounding) {
    struct Case {
        float v;
        int want;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 0.49999997 is the float just
    // below a half; adding 0.5 to it in float rounds up to 1, so truncating that sum would give 1
    // instead of 0.
    const Case table[] = {{0.5f, 0},
                          {1.5f, 2},
                          {2.5f, 2},
                          {3.5f, 4},
                          {-0.5f, 0},
                          {-2.5f, -2},
                          {-3.5f, -4},
                          {0.49999997f, 0},
                          {4194303.5f, 4194304},
                          {4194304.5f, 4194304},
                          {-4194305.5f, -4194306}};
    for (const Case& c : table) EXPECT_EQ(arena_math::RoundHalfEven(c.v), c.want) << c.v;
    std::mt19937 gen(2);
    std::uniform_real_distribution<float> d(-1e6f, 1e6f);
    for (int k = 0; k < 20000; ++k) {
        // Below 1e6 floats are at most 0.0625 apart, so the added 0.5 is exact and these are true
        // ties.
        const float v = k % 2 ? d(gen) : std::round(d(gen)) + 0.5f;  // every other one a half
        EXPECT_EQ(arena_math::RoundHalfEven(v), int(std::nearbyint(v))) << v;
    }
}

TEST(ArenaMath, Mod360IsFloorModuloOf360) {
    // Dividing -1e-43 or -2.5e-43 by 360 underflows to -0, whose floor is zero, while -1e-40 still
    // gives a nonzero quotient with floor -1.
    std::vector<float> cases = {-0.0f, 1e-45f, -1e-45f, -1e-43f, -2.5e-43f, -1e-40f, 1e30f, -1e30f};
    for (float edge : {-1080.0f, -720.0f, -360.0f, 0.0f, 360.0f, 720.0f, 1080.0f})
        for (float v : Around(edge, 64)) cases.push_back(v);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-800.0f, 800.0f);
    for (int k = 0; k < 20000; ++k) cases.push_back(d(gen));
    for (float v : cases) EXPECT_TRUE(SameBits(arena_math::Mod360(v), arena_math::Mod(v, 360.0f))) << v;
}

TEST(ArenaMath, Atan2IsExactOnTheAxesAndCloseElsewhere) {
    struct Case {
        float y, x;
    };
    const Case axes[] = {{0, 1}, {0, 7}, {1, 0}, {3, 0}, {0, -1}, {0, -0.25f}, {-1, 0}, {-5, 0}, {-0.0f, -1}};
    for (const Case& c : axes)
        EXPECT_TRUE(SameBits(arena_math::Atan2(c.y, c.x), std::atan2(c.y, c.x))) << c.y << ", " << c.x;
    EXPECT_EQ(arena_math::Atan2(0, 0), 0.0f);
    EXPECT_EQ(arena_math::Atan2(0, -0.0f), 0.0f);  // libm says pi: a zero difference must read as angle 0

    std::mt19937 gen(4);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int k = 0; k < 50000; ++k) {
        // One power of two from 2^-30 to 2^29 scales both coordinates, so the angle stays
        // arbitrary while the magnitude varies widely.
        const float s = std::ldexp(1.0f, int(gen() % 60) - 30);
        const float y = d(gen) * s, x = d(gen) * s;
        EXPECT_NEAR(arena_math::Atan2(y, x), std::atan2(double(y), double(x)), 1e-6) << y << ", " << x;
    }
}

TEST(ArenaMath, BatchedTargetAnglesAreTheScalarOnesBitForBit) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    const float picks[] = {0.0f, -0.0f, 1e-5f, -1e-5f, 7.07e-6f, 1.0f, -1.0f};
    // Short batches (the vector loop and its tail in every proportion) and a long one.
    std::vector<size_t> sizes = {1027};
    for (size_t n = 0; n <= 13; ++n) sizes.push_back(n);
    for (size_t n : sizes) {
        std::vector<float> x(n), y(n), d2(n), t(n);
        for (size_t k = 0; k < n; ++k) {
            x[k] = gen() % 3 ? d(gen) : picks[gen() % 7];
            y[k] = gen() % 3 ? d(gen) : picks[gen() % 7];
            // Normally the squared length fits x and y; the override below sets it on its own, so
            // the result must follow the d2 passed in and not one recomputed.
            d2[k] = x[k] * x[k] + y[k] * y[k];
            if (gen() % 8 == 0) d2[k] = gen() % 2 ? 1e-10f : std::nextafter(1e-10f, 1.0f);  // the zero test's edge
        }
        // With n = 0 the data() pointers may be null, so an empty batch must not read or write
        // through them.
        arena_math::TargetAngles(x.data(), y.data(), d2.data(), t.data(), n, engine::kRad2Deg);
        for (size_t k = 0; k < n; ++k) {
            // A squared length of exactly 1e-10f still counts as zero. Such an entry becomes
            // Atan2(0, 0) = 0 and ends at -90 degrees, the same as a target straight along +x.
            const bool live = d2[k] > 1e-10f;
            const float want = arena_math::Atan2(live ? y[k] : 0.0f, live ? x[k] : 0.0f) * engine::kRad2Deg - 90.0f;
            EXPECT_TRUE(SameBits(t[k], want)) << n << " " << k << ": " << x[k] << ", " << y[k];
        }
    }
}

}  // namespace
