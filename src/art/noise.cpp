/*
 * Supplies repeatable pseudo-random numbers and the tileable patterns drawn from them. The tile
 * constructors spend the random draws on filling tables, and the const queries only read those
 * tables, so changing the order or number of draws changes the pattern a seed gives. Value noise
 * and its baked octave sum share one wrapping bilinear reader, while the dot and cell lookups
 * clamp to the tile instead.
 */
#include "art/noise.h"

#include <algorithm>
#include <cmath>

namespace art {

// The state only steps by an odd constant, and the mixing works on the copy z. Any seed, zero
// included, therefore passes through all 2^64 states before repeating.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly; the largest result is (2^24 - 1) / 2^24, so
// rounding can't reach 1.
float Rng::uniform() { return float(next() >> 40) / float(1ull << 24); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

uint64_t hashName(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : text) {
        // The cast makes bytes above 127 hash alike whether char is signed or not.
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

int wrap(int i, int n) {
    // A negative i becomes a huge unsigned value, so one comparison rejects both sides. With n =
    // 4, i = -1 goes on to the remainder -1 and ends as 3.
    if (unsigned(i) < unsigned(n)) return i;  // the usual case: inside the tile, no division
    int m = i % n;
    return m < 0 ? m + n : m;
}

// The slope is zero at 0 and 1, so the noise shows no creases at cell borders.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

// Bilinear read of an n x n grid that wraps at its edges: cell (ix, iy), weights (tx, ty).
float wrappedBilinear(const std::vector<float>& grid, int n, int ix, int iy, float tx, float ty) {
    int x0 = wrap(ix, n), y0 = wrap(iy, n);
    int x1 = x0 + 1 == n ? 0 : x0 + 1;
    int y1 = y0 + 1 == n ? 0 : y0 + 1;
    const float* row0 = &grid[size_t(y0) * size_t(n)];
    const float* row1 = &grid[size_t(y1) * size_t(n)];
    float a = row0[x0] + (row0[x1] - row0[x0]) * tx;
    float b = row1[x0] + (row1[x1] - row1[x0]) * tx;
    return a + (b - a) * ty;
}

}  // namespace

TileNoise::TileNoise(int period, float size, uint64_t seed)
    : period_(period), cellsPerPixel_(float(period) / size), lattice_(size_t(period) * size_t(period)) {
    Rng rng(seed);
    for (float& v : lattice_) v = rng.uniform();
}

float TileNoise::at(float x, float y) const {
    float fx = x * cellsPerPixel_, fy = y * cellsPerPixel_;
    // Rounding down rather than towards zero keeps the weights in [0, 1) for negative coordinates
    // too: fx = -0.25 gives cell -1 and fraction 0.75.
    int ix = floorToInt(fx), iy = floorToInt(fy);
    return wrappedBilinear(lattice_, period_, ix, iy, fade(fx - float(ix)), fade(fy - float(iy)));
}

// The initialisers rely on grid_ being declared first. Dividing size by the whole cell count makes
// the grid span the tile exactly: size 258 gives 64 cells of 4.03125 pixels. At least one octave
// is needed, because the sum is divided by the total weight.
TileFbm::TileFbm(int basePeriod, int octaves, float size, uint64_t seed, float gain)
    : grid_(std::max(1, int(size) / kBakeStep)), step_(size / float(grid_)), invStep_(float(grid_) / size),
      baked_(size_t(grid_) * size_t(grid_)) {
    std::vector<TileNoise> layers;
    std::vector<float> weights;
    float w = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        layers.emplace_back(basePeriod << i, size, seed + uint64_t(i) * 7919u);
        weights.push_back(w);
        total += w;
        w *= gain;
    }
    for (int gy = 0; gy < grid_; ++gy) {
        for (int gx = 0; gx < grid_; ++gx) {
            float sum = 0.0f;
            for (size_t i = 0; i < layers.size(); ++i)
                sum += layers[i].at(float(gx) * step_, float(gy) * step_) * weights[i];
            // Dividing by the total weight keeps the result in [0, 1]; three octaves at gain 0.5
            // weigh 1 + 0.5 + 0.25 = 1.75.
            baked_[size_t(gy) * size_t(grid_) + size_t(gx)] = sum / total;
        }
    }
}

float TileFbm::at(float x, float y) const {
    float fx = x * invStep_, fy = y * invStep_;
    int ix = floorToInt(fx), iy = floorToInt(fy);
    return wrappedBilinear(baked_, grid_, ix, iy, fx - float(ix), fy - float(iy));
}

TileDots::TileDots(int n, float size, uint64_t seed) : n_(n), invCell_(float(n) / size), px_(size_t(n) * size_t(n)), py_(px_.size()) {
    Rng rng(seed);
    float cell = size / float(n);
    for (int cy = 0; cy < n; ++cy) {
        for (int cx = 0; cx < n; ++cx) {
            size_t i = size_t(cy) * size_t(n) + size_t(cx);
            px_[i] = (float(cx) + rng.range(0.25f, 0.75f)) * cell;
            py_[i] = (float(cy) + rng.range(0.25f, 0.75f)) * cell;
        }
    }
}

float TileDots::nearest(float x, float y) const {
    // The clamp keeps a point on the far edge in the table: x = size would give cell n, which
    // becomes n - 1.
    int cx = std::clamp(floorToInt(x * invCell_), 0, n_ - 1), cy = std::clamp(floorToInt(y * invCell_), 0, n_ - 1);
    size_t i = size_t(cy) * size_t(n_) + size_t(cx);
    float dx = x - px_[i], dy = y - py_[i];
    return std::sqrt(dx * dx + dy * dy);
}

TileCells::TileCells(int n, float size, uint64_t seed)
    : n_(n), invCell_(float(n) / size), candidates_(size_t(n) * size_t(n) * kCandidates) {
    Rng rng(seed);
    const float cell = size / float(n);
    std::vector<float> px(size_t(n) * size_t(n)), py(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        px[i] = (float(i % size_t(n)) + rng.range(0.1f, 0.9f)) * cell;
        py[i] = (float(i / size_t(n)) + rng.range(0.1f, 0.9f)) * cell;
    }
    // For every cell, the points of its 3 x 3 neighbourhood; across the tile edge they are the
    // wrapped points shifted by a whole tile, so distances run straight over the seam.
    for (int cy = 0; cy < n; ++cy) {
        for (int cx = 0; cx < n; ++cx) {
            Candidate* out = &candidates_[(size_t(cy) * size_t(n) + size_t(cx)) * kCandidates];
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // For n = 8 and cx = 0, the left neighbour gx = -1 wraps to 7 and its point
                    // shifts by -8 cells, one tile width. The id stays that of the wrapped point,
                    // so a cell has the same id on both sides of the seam.
                    int gx = cx + dx, gy = cy + dy;
                    int wx = wrap(gx, n), wy = wrap(gy, n);
                    size_t i = size_t(wy) * size_t(n) + size_t(wx);
                    *out++ = {px[i] + float(gx - wx) * cell, py[i] + float(gy - wy) * cell, uint32_t(i)};
                }
            }
        }
    }
}

TileCells::Hit TileCells::at(float x, float y) const {
    int cx = std::clamp(floorToInt(x * invCell_), 0, n_ - 1), cy = std::clamp(floorToInt(y * invCell_), 0, n_ - 1);
    const Candidate* c = &candidates_[(size_t(cy) * size_t(n_) + size_t(cx)) * kCandidates];
    float best1 = 1e18f, best2 = 1e18f;
    uint32_t id = 0;
    for (size_t k = 0; k < kCandidates; ++k) {
        float dx = x - c[k].x, dy = y - c[k].y;
        float d2 = dx * dx + dy * dy;
        // Branch-free: the comparisons are unpredictable.
        id = d2 < best1 ? c[k].id : id;
        // best2 must be updated while best1 still holds the old minimum. With 4 and 9 stored, a
        // new 1 moves the 4 into best2, and a new 6 replaces only the 9.
        best2 = std::min(best2, std::max(best1, d2));
        best1 = std::min(best1, d2);
    }
    return {std::sqrt(best1), std::sqrt(best2), id};
}

}  // namespace art
