#include "art/noise.h"

#include <cmath>

namespace art {

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::uniform() { return float(next() >> 40) / float(1ull << 24); }

float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

uint64_t hashName(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char c : text) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

int wrap(int i, int n) {
    int m = i % n;
    return m < 0 ? m + n : m;
}

float fade(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

TileNoise::TileNoise(int period, float size, uint64_t seed)
    : period_(period), cellsPerPixel_(float(period) / size), lattice_(size_t(period) * size_t(period)) {
    Rng rng(seed);
    for (float& v : lattice_) v = rng.uniform();
}

float TileNoise::at(float x, float y) const {
    float fx = x * cellsPerPixel_, fy = y * cellsPerPixel_;
    float flx = std::floor(fx), fly = std::floor(fy);
    int ix = int(flx), iy = int(fly);
    float tx = fade(fx - flx), ty = fade(fy - fly);
    int x0 = wrap(ix, period_), x1 = wrap(ix + 1, period_);
    int y0 = wrap(iy, period_), y1 = wrap(iy + 1, period_);
    auto v = [&](int cx, int cy) { return lattice_[size_t(cy) * size_t(period_) + size_t(cx)]; };
    float a = v(x0, y0) + (v(x1, y0) - v(x0, y0)) * tx;
    float b = v(x0, y1) + (v(x1, y1) - v(x0, y1)) * tx;
    return a + (b - a) * ty;
}

TileFbm::TileFbm(int basePeriod, int octaves, float size, uint64_t seed, float gain) {
    float w = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        octaves_.emplace_back(basePeriod << i, size, seed + uint64_t(i) * 7919u);
        weights_.push_back(w);
        total += w;
        w *= gain;
    }
    for (float& weight : weights_) weight /= total;
}

float TileFbm::at(float x, float y) const {
    float sum = 0.0f;
    for (size_t i = 0; i < octaves_.size(); ++i) sum += octaves_[i].at(x, y) * weights_[i];
    return sum;
}

TileCells::TileCells(int n, float size, uint64_t seed) : n_(n), size_(size), cell_(size / float(n)) {
    Rng rng(seed);
    px_.resize(size_t(n) * size_t(n));
    py_.resize(px_.size());
    for (int cy = 0; cy < n; ++cy) {
        for (int cx = 0; cx < n; ++cx) {
            size_t i = size_t(cy) * size_t(n) + size_t(cx);
            px_[i] = (float(cx) + rng.range(0.1f, 0.9f)) * cell_;
            py_[i] = (float(cy) + rng.range(0.1f, 0.9f)) * cell_;
        }
    }
}

TileCells::Hit TileCells::at(float x, float y) const {
    int cx = int(std::floor(x / cell_)), cy = int(std::floor(y / cell_));
    Hit hit{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            int wx = wrap(gx, n_), wy = wrap(gy, n_);
            size_t i = size_t(wy) * size_t(n_) + size_t(wx);
            // Shift the wrapped point next to the query so distances cross the tile edge.
            float fx = px_[i] + float(gx - wx) / float(n_) * size_;
            float fy = py_[i] + float(gy - wy) / float(n_) * size_;
            float d = std::hypot(x - fx, y - fy);
            if (d < hit.f1) {
                hit.f2 = hit.f1;
                hit.f1 = d;
                hit.id = uint32_t(i);
            } else if (d < hit.f2) {
                hit.f2 = d;
            }
        }
    }
    return hit;
}

}  // namespace art
