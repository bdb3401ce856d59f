/*
 * Reduces images to numbers that a test can compare: pixel counts, colour distances, averages and
 * equality. The functions are inline so that several test files can include them in one program.
 */
#pragma once
// Small measurements on painted images, shared by the art tests.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/media/image.h"

namespace art_test {

// A file that cannot be opened gives an empty string and no error, so callers check for that.
inline std::string readDataFile(const std::string& name) {
    std::ifstream in(std::string(HS_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both limits are inclusive.
inline int countAlpha(const engine::Image& img, int minAlpha, int maxAlpha = 255) {
    int n = 0;
    for (const engine::Rgba8& p : img.pixels) n += (p.a >= minAlpha && p.a <= maxAlpha) ? 1 : 0;
    return n;
}

// Straight-line distance in RGB with alpha ignored: 0 for equal colours, about 441.7 from black to
// white.
inline double colourDistance(engine::Rgba8 a, engine::Rgba8 b) {
    double dr = double(a.r) - b.r, dg = double(a.g) - b.g, db = double(a.b) - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

struct MeanColour {
    double r = 0, g = 0, b = 0;
    // Adding 0.5 before the cut to an integer rounds to nearest, so 127.6 becomes 128.
    engine::Rgba8 rgba() const { return {uint8_t(r + 0.5), uint8_t(g + 0.5), uint8_t(b + 0.5), 255}; }
};

// Transparent pixels count with their stored colour. The image needs at least one pixel, since the
// sums are divided by the pixel count.
inline MeanColour meanColour(const engine::Image& img) {
    MeanColour m;
    for (const engine::Rgba8& p : img.pixels) {
        m.r += p.r;
        m.g += p.g;
        m.b += p.b;
    }
    double n = double(img.pixels.size());
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

inline bool sameImage(const engine::Image& a, const engine::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace art_test
