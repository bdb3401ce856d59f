#pragma once
// Paints a skin's four sprites from its catalogue look.
//
// Every sprite faces up: the top row is the front. Head, body and tail are 64 x 64 with the
// pivot at the image centre; the head is drawn a little larger than a body segment and the
// tail smaller and tapered towards the back. The horn is 32 x 48, drawn for the right-hand
// side of the head: its base is at the bottom centre and it curves forwards and inwards
// (towards -x); the left horn is the same sprite mirrored (mirroredHorizontally or a
// negative x scale).
#include <string>
#include <vector>

#include "art/skin_catalogue.h"
#include "engine/media/image.h"

namespace art {

inline constexpr int kSegmentSpriteSize = 64;
inline constexpr int kHornSpriteWidth = 32;
inline constexpr int kHornSpriteHeight = 48;

struct SkinImages {
    engine::Image Kafa;    // head
    engine::Image Govde;   // body segment
    engine::Image Boynuz;  // horn (right-hand side)
    engine::Image Kuyruk;  // tail
};

SkinImages paintSkin(const SkinLook& look);

}  // namespace art
