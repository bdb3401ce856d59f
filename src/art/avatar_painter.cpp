/*
 * Paints a small portrait placeholder pixel by pixel, first the tile and then the figure over it,
 * both softened at the edge by their signed distance.
 */
#include "art/avatar_painter.h"

#include "art/canvas.h"

namespace art {

engine::Image paintDefaultAvatar() {
    constexpr int kW = 48, kH = 33;
    engine::Image img(kW, kH);
    const Color tile = parseHexColor("#5b7a93");
    const Color figure = parseHexColor("#dfe9f1");
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            float dTile = sdRoundBox(p, {kW * 0.5f, kH * 0.5f}, {kW * 0.5f - 0.5f, kH * 0.5f - 0.5f}, 6.0f);
            blendPixel(img, x, y, tile, coverage(dTile));
            // Head, and the shoulders as a wide ellipse cut by the tile's bottom edge.
            float dHead = sdCircle(p, {kW * 0.5f, 12.0f}, 6.5f);
            // The ellipse is centred on the bottom edge, so just its upper half shows; multiplying
            // by the tile's coverage keeps the shoulders inside the rounded corners.
            float dBody = sdEllipse(p, {kW * 0.5f, 33.0f}, 13.0f, 12.0f);
            float inside = coverage(std::min(dHead, dBody)) * coverage(dTile);
            blendPixel(img, x, y, figure, inside);
        }
    }
    return img;
}

}  // namespace art
