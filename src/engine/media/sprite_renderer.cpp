/*
 * Keeps the lists of live renderers and cameras, hands out sprite ids, and converts between world
 * and screen positions. Objects join a list when attached and leave it when detached; templates
 * stay out. Each renderer remembers its index in the list, so it can leave without a search.
 */
#include "engine/media/sprite_renderer.h"

#include <algorithm>
#include <atomic>

#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<SpriteRenderer*> g_renderers;
std::vector<Camera*> g_cameras;
uint64_t g_creation = 0;
std::atomic<uint64_t> g_spriteIds{1};
}  // namespace

std::shared_ptr<Sprite> Sprite::make(std::string name, Image img, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->image = std::make_shared<const Image>(std::move(img));
    s->pixelsPerUnit = pixelsPerUnit;
    s->id = g_spriteIds++;
    return s;
}

void SpriteRenderer::onAttached() {
    if (gameObject()->isTemplate()) return;
    _slot = g_renderers.size();
    _creation = g_creation++;
    g_renderers.push_back(this);
}

void SpriteRenderer::onDetached() {
    if (_slot == size_t(-1)) return;
    // Swap-remove: drawing sorts by (sortingOrder, creationIndex) anyway.
    if (_slot < g_renderers.size() && g_renderers[_slot] == this) {
        // With A, B and C listed, removing A moves C to index 0 and updates its _slot; without
        // that update C could not find itself later.
        g_renderers[_slot] = g_renderers.back();
        g_renderers[_slot]->_slot = _slot;
        g_renderers.pop_back();
    }
    _slot = size_t(-1);
}

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return g_renderers; }

void Camera::onAttached() {
    if (!gameObject()->isTemplate()) g_cameras.push_back(this);
}
void Camera::onDetached() { std::erase(g_cameras, this); }

Camera* Camera::main() {
    // Attachment order decides between several active cameras.
    for (auto* c : g_cameras)
        if (c->enabled && c->gameObject()->activeInHierarchy()) return c;
    return nullptr;
}

Vec2 Camera::worldToScreen(Vec3 world, float w, float h) const {
    Vec3 c = gameObject()->transform.position();
    // For orthographicSize 9 and h 720 this is 0.025, so one world unit spans 40 pixels. Screen y
    // grows downwards, hence the minus below.
    float unitsPerPixel = (2 * orthographicSize) / h;
    return {w * 0.5f + (world.x - c.x) / unitsPerPixel, h * 0.5f - (world.y - c.y) / unitsPerPixel};
}

Vec3 Camera::screenToWorld(Vec2 screen, float w, float h) const {
    Vec3 c = gameObject()->transform.position();
    float unitsPerPixel = (2 * orthographicSize) / h;
    return {c.x + (screen.x - w * 0.5f) * unitsPerPixel, c.y - (screen.y - h * 0.5f) * unitsPerPixel, 0};
}

}  // namespace engine
