#pragma once
// Deterministic randomness and tileable noise for the painters and the synthesizer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

// floor() without the library call (the default x86-64 target has no rounding instruction).
inline int floorToInt(float x) {
    int i = int(x);
    return i - (x < float(i) ? 1 : 0);
}

// SplitMix64: tiny, fixed-seed, identical on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    float uniform();                  // [0, 1)
    float range(float lo, float hi);  // [lo, hi)
    float bipolar() { return uniform() * 2.0f - 1.0f; }

private:
    uint64_t state_;
};

uint64_t hashName(std::string_view text);

// Smooth value noise in [0, 1] that repeats every `period` lattice cells over a square of
// `size` pixels, so a tile of that size wraps without seams.
class TileNoise {
public:
    TileNoise(int period, float size, uint64_t seed);
    float at(float x, float y) const;

private:
    int period_;
    float cellsPerPixel_;
    std::vector<float> lattice_;
};

// Fractal sum of TileNoise octaves (period doubling, so it still tiles), in [0, 1]. The sum is
// baked onto a grid of kBakeStep pixels when constructed and read back bilinearly, which keeps
// per-pixel lookups cheap; octaves finer than the grid are pointless.
class TileFbm {
public:
    static constexpr int kBakeStep = 4;
    TileFbm(int basePeriod, int octaves, float size, uint64_t seed, float gain = 0.5f);
    float at(float x, float y) const;

private:
    int grid_;
    float step_, invStep_;
    std::vector<float> baked_;
};

// Scattered dots: one point in the middle half of each cell of an n x n grid. nearest() looks
// at the pixel's own cell only, so it is exact for dots smaller than a quarter of a cell.
class TileDots {
public:
    TileDots(int n, float size, uint64_t seed);
    float nearest(float x, float y) const;

private:
    int n_;
    float invCell_;
    std::vector<float> px_, py_;
};

// Cellular noise with one feature point per cell of an n x n grid over a tile of `size`
// pixels, wrapping at the edges. Query points lie within the tile.
class TileCells {
public:
    struct Hit {
        float f1;  // distance to the nearest feature point, pixels
        float f2;  // distance to the second nearest
        uint32_t id;
    };
    TileCells(int n, float size, uint64_t seed);
    Hit at(float x, float y) const;

private:
    static constexpr size_t kCandidates = 9;
    struct Candidate {
        float x, y;
        uint32_t id;
    };
    int n_;
    float invCell_;
    std::vector<Candidate> candidates_;
};

}  // namespace art
