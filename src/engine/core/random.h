#pragma once
// Seeded generators. Float ranges include both ends; integer ranges exclude the upper end.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return _seed; }
    uint32_t nextU32();
    float value();                    // [0, 1]
    float range(float lo, float hi);  // [lo, hi]
    int range(int lo, int hi);        // [lo, hi), lo when hi <= lo
    Vec2 insideUnitCircle();
    Vec2 insideSquare(float lo, float hi);  // x drawn first, then y, each range(lo, hi)

    // The generator every game draw uses, and the one for looks only.
    static Random& game();
    static Random& looks();

private:
    uint64_t _seed = 1;
    uint64_t _s[2] = {0, 0};
};

}  // namespace engine
