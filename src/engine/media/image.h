#pragma once
// Plain RGBA8 pixel buffer: what art code paints and what sprites are made of.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;  // row-major, top row first

    Image() = default;
    Image(int w, int h, Rgba8 fill = {}) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Rgba8& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Rgba8& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
