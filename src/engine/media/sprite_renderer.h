#pragma once
#include <vector>

#include "engine/core/object.h"
#include "engine/media/sprite.h"

namespace engine {

// Draws a sprite at its object's transform; lower sorting orders are drawn first.
class SpriteRenderer final : public ComponentOf<SpriteRenderer> {
public:
    SpriteRef sprite;
    Color color = Color::white();
    int sortingOrder = 0;
    bool flipX = false;
    bool enabled = true;

    void onAttached() override;
    void onDetached() override;

    // Every live (non-template) renderer, in no particular order.
    static const std::vector<SpriteRenderer*>& all();
    uint64_t creationIndex() const { return _creation; }

private:
    size_t _slot = size_t(-1);
    uint64_t _creation = 0;
};

// Orthographic camera: orthographicSize is half the view height in world units.
class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 9;
    Color backgroundColor = Color::rgb(0x1b2a3a);
    bool enabled = true;

    void onAttached() override;
    void onDetached() override;
    static Camera* main();  // the first active camera

    // World <-> screen, for a screen of w by h pixels (origin at the top left).
    Vec2 worldToScreen(Vec3 world, float w, float h) const;
    Vec3 screenToWorld(Vec2 screen, float w, float h) const;
};

}  // namespace engine
