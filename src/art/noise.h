#pragma once
// Deterministic randomness and tileable noise for the painters and the synthesizer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace art {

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

// Fractal sum of TileNoise octaves (period doubling, so it still tiles), in [0, 1].
class TileFbm {
public:
    TileFbm(int basePeriod, int octaves, float size, uint64_t seed, float gain = 0.5f);
    float at(float x, float y) const;

private:
    std::vector<TileNoise> octaves_;
    std::vector<float> weights_;
};

// Cellular noise with one feature point per cell of an n x n grid over a tile of `size`
// pixels, wrapping at the edges.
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
    int n_;
    float size_;
    float cell_;
    std::vector<float> px_, py_;  // feature points in pixels
};

}  // namespace art
