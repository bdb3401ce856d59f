/*
 * Expands a 64-bit seed into two state words and derives floats, integers and points from them.
 * Each draw passes through nextU32, which advances the state, so results repeat only for the same
 * seed and the same order of calls.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    _seed = seed;
    uint64_t x = seed;
    _s[0] = splitmix(x);
    _s[1] = splitmix(x);
}

uint32_t Random::nextU32() {
    // xoroshiro128+
    uint64_t s0 = _s[0], s1 = _s[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    _s[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    _s[1] = (s1 << 37) | (s1 >> 27);
    return uint32_t(result >> 32);
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
    return float(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracting in 64 bits keeps a span wider than int from overflowing. The high half of draw
    // times span stays below span: for range(0, 10) a draw of 0x80000000 gives 5.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t((uint64_t(nextU32()) * span) >> 32));
}

Vec2 Random::insideSquare(float lo, float hi) {
    const float x = range(lo, hi);
    return {x, range(lo, hi)};
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        float x = range(-1.f, 1.f), y = range(-1.f, 1.f);
        if (x * x + y * y <= 1.f) return {x, y};
    }
}

Random& Random::game() {
    static Random r(1);
    return r;
}

Random& Random::looks() {
    static Random r(2);
    return r;
}

}  // namespace engine
