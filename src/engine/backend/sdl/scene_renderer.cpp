/*
 * Draws a frame: sprites and particles in sorting order, then the canvases on top. Shapes become
 * triangles gathered in _verts and _indices; use() names their texture and flushes when it
 * changes, so it must run before the vertices are added. flush() sends a batch to SDL or, when a
 * software renderer's surface can be reached unscaled, writes it there through SoftTarget. The
 * canvas walk carries alpha, zoom and clipping in members and restores them on the way out. Sprite
 * textures are cached across frames and swept when idle.
 */
#include "engine/backend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/soft_raster.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::sdl {
namespace {

// Counted in draw() calls: about ten seconds at 60 frames a second.
constexpr uint64_t kTextureIdleFrames = 600;

// Clamped first so that bright values do not wrap: 1.2 gives 255, and 0.5 gives 127.5, rounded to
// 128.
Uint8 byte(float v) { return Uint8(std::lround(clamp01(v) * 255.f)); }
SDL_Color toSdl(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

bool isSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Texture* makeTexture(SDL_Renderer* r, const Image& img, bool software) {
    // The surface borrows the image's pixels, and creating the texture copies them, so the surface
    // can be freed at once. The const_cast is there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(img.pixels.data()), img.width,
                                                        img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Filtered scaling costs several times more in software and gains little there.
        SDL_SetTextureScaleMode(t, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return t;
}

// A white disc with a soft edge: particles without a sprite.
Image circleImage(int size) {
    Image img(size, size);
    // Alpha falls from 1 to 0 over the last pixel before the rim: at size 64 the radius is 32, so
    // a distance of 31.5 gives 0.5.
    float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(r - d);
            img.at(x, y) = {255, 255, 255, Uint8(std::lround(a * 255))};
        }
    return img;
}

}  // namespace

// The initialisers depend on each other: _target reads _software, so _software must be declared
// before it. _target stays null for a renderer that no live Offscreen owns.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : _renderer(renderer),
      _software(isSoftware(renderer)),
      _target(_software ? Offscreen::surfaceOf(renderer) : nullptr),
      _text(renderer, std::move(fonts)),
      _circleImage(circleImage(64)) {
    // Both forms of the circle are kept: SDL draws the texture, while SoftTarget reads the image.
    _circle = makeTexture(renderer, _circleImage, _software);
    _items.reserve(1024);
    // Room for 1024 quads at 4 vertices and 6 indices each; a larger batch just grows the vectors.
    _verts.reserve(4096);
    _indices.reserve(6144);
}

// The renderer is not owned here, but it must still be alive, since its textures are destroyed
// now.
SceneRenderer::~SceneRenderer() {
    for (auto& [id, t] : _textures)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (_circle) SDL_DestroyTexture(_circle);
}

SDL_Surface* SceneRenderer::frameSurface() {
    // With a render target set, SDL draws into that texture and not into the surface, so direct
    // writing is ruled out.
    if (!_software || SDL_GetRenderTarget(_renderer)) return nullptr;
    SDL_Surface* s = _target;
    // A software window draws into its window surface, made again when the window resizes.
    if (!s)
        if (SDL_Window* window = SDL_RenderGetWindow(_renderer)) s = SDL_GetWindowSurface(window);
    if (!s || !SoftTarget::supports(s)) return nullptr;
    // Our pixels must land where SDL's would: the whole surface, unscaled.
    int w = 0, h = 0;
    float sx = 0, sy = 0;
    SDL_Rect view{};
    SDL_RenderGetScale(_renderer, &sx, &sy);
    SDL_RenderGetViewport(_renderer, &view);
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w != s->w || h != s->h || sx != 1 || sy != 1 ||
        view.x != 0 || view.y != 0 || view.w != w || view.h != h)
        return nullptr;
    return s;
}

bool SceneRenderer::useSprite(const Sprite& sprite) {
    // Sprite ids are never reused; a sprite without one is keyed by its image.
    uint64_t key = sprite.id ? sprite.id : (uint64_t(reinterpret_cast<uintptr_t>(sprite.image.get())) | (1ull << 63));
    // Bit 63 marks keys made from an address, which keeps them apart from ids that leave that bit
    // clear.
    auto [it, fresh] = _textures.try_emplace(key);
    CachedTexture& c = it->second;
    // Neither owner ordering before the other means the same shared image. Comparing owners, not
    // addresses, avoids taking a new image for a freed one that sat at the same address.
    bool same = !fresh && !c.image.owner_before(sprite.image) && !sprite.image.owner_before(c.image);
    if (!same) {
        if (c.texture) SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
        c.image = sprite.image;
    }
    c.lastUsed = _frame;
    // SoftTarget reads the image itself, so a direct frame makes no texture; one is made later if
    // a frame has to go through SDL.
    if (!c.texture && !_surface) {
        c.texture = makeTexture(_renderer, *sprite.image, _software);
        if (!c.texture) {
            Log::error("Renderer: cannot make a texture for sprite " + sprite.name + ": " + SDL_GetError());
            return false;
        }
    }
    use(c.texture, sprite.image.get());
    return true;
}

void SceneRenderer::draw(World& world) {
    (void)world;  // drawing reads the registries of renderers, systems and canvases
    World::prepareDraw();
    ++_frame;
    _stats = {};
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    float w = float(ow), h = float(oh);

    const Camera* cam = Camera::main();
    SDL_Color bg = toSdl(cam ? cam->backgroundColor : Color::black());
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Asked for in each frame, as a window's surface can be replaced when the window is resized.
    _surface = frameSurface();
    if (_surface) {
        SDL_RenderFlush(_renderer);  // whatever was queued before the frame goes under it
        SoftTarget target(_surface);
        target.clear({bg.r, bg.g, bg.b, 255});
        // A surface that cannot be opened sends the whole frame through SDL instead.
        if (!target.ok()) _surface = nullptr;
    }
    // Tells flush() whether SDL holds commands that must run before pixels are written directly.
    _sdlQueued = false;
    if (!_surface) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(_renderer);
        _sdlQueued = true;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);  // untextured geometry blends with it
    // Without a camera the world is skipped, but the background is cleared to black and screen
    // canvases still draw.
    if (cam && w > 0 && h > 0) drawWorld(*cam, w, h);

    const float scale = ui::Canvas::canvasToScreenScale();
    for (ui::Canvas* canvas : ui::Canvas::all()) {
        GameObject* go = canvas->gameObject();
        if (!go || !go->activeInHierarchy()) continue;
        if (canvas->renderMode == ui::RenderMode::ScreenSpace)
            drawCanvasTree(go, scale);
        else
            drawWorldCanvas(*canvas, cam, w, h);
    }
    // Must come before the clip stack is emptied, because flush() reads the top clip.
    flush();
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    // sweep() may destroy textures, and a stale pointer could equal a new texture's address in the
    // next frame, so the batch state is forgotten.
    _batchTexture = nullptr;
    _batchImage = nullptr;
    _surface = nullptr;
    _stats.textsRendered = _text.renderedThisFrame();
    _stats.glyphsMissing = _text.missingGlyphsThisFrame();
    _text.endFrame(_frame);
    sweep();
}

// ---- world

void SceneRenderer::drawWorld(const Camera& cam, float w, float h) {
    _items.clear();
    for (const SpriteRenderer* sr : SpriteRenderer::all()) {
        if (!sr->enabled || !sr->sprite || !sr->sprite->image || sr->sprite->image->empty()) continue;
        if (sr->color.a <= 0 || !sr->gameObject()->activeInHierarchy()) continue;
        // Kind 0 is a sprite and kind 1 a particle system; the loop below casts the untyped
        // pointer by this number.
        _items.push_back({sr->sortingOrder, 0, sr->creationIndex(), sr});
    }
    const auto& systems = ParticleSystem::all();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i]->isActiveAndEnabled() && systems[i]->isPlaying())
            _items.push_back({systems[i]->sortingOrder, 1, i, systems[i]});
    // At equal sorting order sprites go under particles, then the lower index goes first.
    // std::sort is not stable, so without the index ties could change places between frames and
    // flicker.
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.index < b.index;
    });

    Vec3 camPos = cam.gameObject()->transform.position();
    // Pixels per world unit, with orthographicSize as half the visible height: 720 pixels at size
    // 5 give 72. The lower limit prevents a division by zero.
    float ppu = h / (2 * std::max(cam.orthographicSize, 1e-4f));
    for (const Item& it : _items) {
        if (it.kind == 0)
            drawSprite(*static_cast<const SpriteRenderer*>(it.ptr), camPos, ppu, w, h);
        else
            drawParticles(*static_cast<const ParticleSystem*>(it.ptr), camPos, ppu, w, h);
    }
    flush();
}

void SceneRenderer::drawSprite(const SpriteRenderer& sr, Vec3 camPos, float ppu, float w, float h) {
    const Sprite& s = *sr.sprite;
    const Transform& tr = sr.gameObject()->transform;
    Vec2 size = s.worldSize();
    Vec3 sc = tr.lossyScale();
    float sw = size.x * sc.x, sh = size.y * sc.y;
    // Pivot measured from the bottom-left corner, y up, like world space.
    float xl = -s.pivot.x * sw, xr = (1 - s.pivot.x) * sw;
    float yb = -s.pivot.y * sh, yt = (1 - s.pivot.y) * sh;
    float rad = tr.rotation() * kDeg2Rad;
    // The pixel scale is folded into the sine and cosine, so the corner loop turns and scales in
    // one step.
    float c = std::cos(rad) * ppu, sn = std::sin(rad) * ppu;
    Vec3 p = tr.position();
    // The camera's position falls on the middle of the output; y is subtracted because screen y
    // grows downwards.
    float cx = w * 0.5f + (p.x - camPos.x) * ppu, cy = h * 0.5f - (p.y - camPos.y) * ppu;
    float px[4], py[4];
    // Corners run top left, top right, bottom right, bottom left, the order the texture
    // coordinates below rely on.
    const float lx[4] = {xl, xr, xr, xl}, ly[4] = {yt, yt, yb, yb};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        px[i] = cx + lx[i] * c - ly[i] * sn;
        py[i] = cy - (lx[i] * sn + ly[i] * c);
        minX = std::min(minX, px[i]);
        maxX = std::max(maxX, px[i]);
        minY = std::min(minY, py[i]);
        maxY = std::max(maxY, py[i]);
    }
    // Tested on the bounding box of the turned corners, so a rotated sprite just outside the view
    // may still be drawn, but a visible one is not dropped.
    if (maxX < 0 || minX > w || maxY < 0 || minY > h || maxX - minX < 0.01f) {
        ++_stats.spritesCulled;
        return;
    }
    // sn already contains ppu, so the limit does too; the test is on the sine alone and also holds
    // near 180 degrees.
    if (std::fabs(sn) < 1e-6f * ppu) {
        // Unrotated: whole-pixel edges, so that tiles laid side by side leave no seam.
        for (int i = 0; i < 4; ++i) {
            px[i] = std::round(px[i]);
            py[i] = std::round(py[i]);
        }
        // Rounding can collapse a tiny sprite: edges at 10.1 and 10.4 both become 10.
        if (px[0] == px[1] || py[0] == py[3]) {
            ++_stats.spritesCulled;
            return;
        }
    }
    if (!useSprite(s)) return;
    SDL_Color col = toSdl(sr.color);
    float u0 = sr.flipX ? 1.f : 0.f, u1 = 1 - u0;
    // Read after useSprite(), which may flush and empty _verts; an index taken earlier would point
    // at the wrong vertices.
    int base = int(_verts.size());
    vertex(px[0], py[0], u0, 0, col);
    vertex(px[1], py[1], u1, 0, col);
    vertex(px[2], py[2], u1, 1, col);
    vertex(px[3], py[3], u0, 1, col);
    for (int i : {0, 1, 2, 2, 3, 0}) _indices.push_back(base + i);
    ++_stats.spritesDrawn;
}

void SceneRenderer::drawParticles(const ParticleSystem& ps, Vec3 camPos, float ppu, float w, float h) {
    // A particle's size is its height and the width follows the picture: with a 128 by 64 image,
    // size 1 at 72 pixels per unit is 144 wide and 72 high.
    float aspect = 1;
    if (ps.sprite && ps.sprite->image && !ps.sprite->image->empty()) {
        if (!useSprite(*ps.sprite)) return;
        aspect = float(ps.sprite->image->width) / float(ps.sprite->image->height);
    } else {
        // A missing circle texture matters only when SDL draws; the direct path needs just the
        // image.
        if (!_circle && !_surface) return;
        use(_circle, &_circleImage);
    }
    for (size_t i = 0; i < ps.particleCount(); ++i) {
        const ParticleSystem::Particle p = ps.particle(i);
        float hh = p.size * 0.5f * ppu, hw = hh * aspect;
        float cx = w * 0.5f + (p.position.x - camPos.x) * ppu, cy = h * 0.5f - (p.position.y - camPos.y) * ppu;
        // Culled one by one, since a system has no overall bounds here.
        if (cx + hw < 0 || cx - hw > w || cy + hh < 0 || cy - hh > h) continue;
        Color col = ps.colorOf(p);
        if (col.a <= 0) continue;
        quad(cx - hw, cy - hh, cx + hw, cy + hh, 0, 0, 1, 1, toSdl(col));
        ++_stats.particlesDrawn;
    }
}

// ---- canvases

void SceneRenderer::drawCanvasTree(GameObject* obj, float scale, bool fadingOut) {
    // Saved so that siblings drawn later do not inherit this object's fade or zoom; each exit
    // after a change restores both.
    const float alphaAbove = _alpha;
    const Zoom zoomAbove = _zoom;
    // Below a hidden screen that is fading, activeInHierarchy() is false for everything, so there
    // an object's own flag decides.
    if (!(fadingOut ? obj->activeSelf() : obj->activeInHierarchy())) {
        // A screen just hidden still shows its picture while it fades out.
        auto* leaving = fadingOut ? nullptr : obj->GetComponent<ui::ScreenTransition>();
        const float left = leaving ? leaving->lingering() : 0;
        if (left <= 0) return;
        fadingOut = true;
        _alpha *= left;
    }
    auto* rt = obj->GetComponent<ui::RectTransform>();
    if (auto* group = obj->GetComponent<ui::CanvasGroup>()) {
        _alpha *= group->alpha;
        if (group->zoom != 1 && rt) {
            // Scaled about the widget's centre, as it is drawn so far.
            Vec2 c = rt->rect().center();
            // The centre's place on screen stays fixed while the zoom grows around it. From no
            // zoom, a centre at 100 pixels and a zoom of 1.2 give the offset 100 + (0 - 100) * 1.2
            // = -20, and 1.2 * 100 - 20 is 100 again.
            float cx = _zoom.k * c.x * scale + _zoom.x, cy = _zoom.k * c.y * scale + _zoom.y;
            _zoom = {_zoom.k * group->zoom, cx + (_zoom.x - cx) * group->zoom, cy + (_zoom.y - cy) * group->zoom};
        }
    }
    // Nothing below could be seen, so the whole subtree is skipped.
    if (_alpha <= 0 || _zoom.k <= 0) {
        _alpha = alphaAbove;
        _zoom = zoomAbove;
        return;
    }
    bool clipped = false;
    if (rt) {
        ui::Rect r = rt->rect();
        const float k = _zoom.k;
        // Canvas units become pixels by the canvas scale first, then by the zoom and its offset.
        ui::Rect px{k * r.x * scale + _zoom.x, k * r.y * scale + _zoom.y, k * r.w * scale, k * r.h * scale};
        float objScale = std::fabs(obj->transform.lossyScale().y) * k;
        // Components draw in their stored order: an image listed before the ScrollRect is not
        // clipped by it, one listed after it is.
        for (const auto& comp : obj->components()) {
            if (auto* img = dynamic_cast<const ui::Image*>(comp.get())) {
                if (img->enabled) drawImage(*img, px, scale * k);
            } else if (auto* text = dynamic_cast<const ui::Text*>(comp.get())) {
                // The font size leaves the zoom out and objScale carries it, so a zoom animation
                // does not ask for a new label size at each step.
                if (text->enabled && objScale > 0)
                    drawText(*text, px.x, px.y, px.w, px.h, float(text->fontSize) * scale, objScale, false);
            } else if (auto* scroll = dynamic_cast<const ui::ScrollRect*>(comp.get())) {
                if (scroll->enabled && !clipped) {
                    // Scrolled content shows only inside the viewport.
                    int x0 = int(std::floor(px.x)), y0 = int(std::floor(px.y));
                    // Rounded outwards to keep partly covered edge pixels: 10.4 to 20.2 becomes 10
                    // to 21, a width of 11.
                    pushClip({x0, y0, int(std::ceil(px.x + px.w)) - x0, int(std::ceil(px.y + px.h)) - y0});
                    clipped = true;
                }
            }
        }
    }
    for (const auto& child : obj->children()) {
        if (child->GetComponent<ui::Canvas>()) continue;  // a nested canvas draws in its own turn
        drawCanvasTree(child.get(), scale, fadingOut);
    }
    // After the children, which the clip is meant for; the flag allows one push per object, so one
    // pop matches it.
    if (clipped) popClip();
    _alpha = alphaAbove;
    _zoom = zoomAbove;
}

// Draws only the texts of a world canvas, each centred on its own world position.
void SceneRenderer::drawWorldCanvas(const ui::Canvas& canvas, const Camera* cam, float w, float h) {
    if (!cam) return;
    Vec3 camPos = cam->gameObject()->transform.position();
    float ppu = h / (2 * std::max(cam->orthographicSize, 1e-4f));
    _worldTexts.clear();
    canvas.gameObject()->GetComponentsInChildren<ui::Text>(_worldTexts, false);
    // Only a text's centre is known before its label is made, so one slightly outside may still
    // reach into view. At 1280 by 720 the allowance is 320 pixels.
    float margin = std::max(w, h) * 0.25f;
    for (const ui::Text* t : _worldTexts) {
        if (!t->isActiveAndEnabled()) continue;
        Vec3 p = t->transform().position();
        float x = w * 0.5f + (p.x - camPos.x) * ppu, y = h * 0.5f - (p.y - camPos.y) * ppu;
        if (x < -margin || x > w + margin || y < -margin || y > h + margin) continue;
        // The size passes from canvas units to world units to pixels: 40 * 0.01 * 72 = 28.8, which
        // drawText() rounds to 29.
        drawText(*t, x, y, 0, 0, float(t->fontSize) * canvas.worldUnitsPerUnit * ppu, 1, true);
    }
}

void SceneRenderer::drawImage(const ui::Image& img, const ui::Rect& r, float scale) {
    if (r.w <= 0 || r.h <= 0 || img.color.a * _alpha <= 0) return;
    // A sprite without usable pixels counts as none, and the image is drawn as a plain rectangle.
    const Sprite* sprite = img.sprite && img.sprite->image && !img.sprite->image->empty() ? img.sprite.get() : nullptr;
    // Plain colour: untextured geometry (a scaled 1-pixel texture can vanish under clipping).
    if (sprite) {
        if (!useSprite(*sprite)) return;
    } else {
        use(nullptr, nullptr);
    }
    SDL_Color c = toSdl(Color(img.color.r, img.color.g, img.color.b, img.color.a * _alpha));
    float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    ++_stats.imagesDrawn;

    if (img.type == ui::Image::Type::Sliced && sprite) {
        float iw = float(sprite->image->width), ih = float(sprite->image->height);
        // One sprite pixel of border is one canvas unit.
        float L = float(sprite->border[0]) * scale, T = float(sprite->border[1]) * scale;
        float R = float(sprite->border[2]) * scale, B = float(sprite->border[3]) * scale;
        // Borders too wide for the rect shrink together: 30 and 30 in a width of 40 become 20 and
        // 20, so the pieces do not cross.
        if (L + R > r.w && L + R > 0) {
            float k = r.w / (L + R);
            L *= k;
            R *= k;
        }
        if (T + B > r.h && T + B > 0) {
            float k = r.h / (T + B);
            T *= k;
            B *= k;
        }
        // Whole pixels, so that neighbouring pieces neither overlap nor leave seams.
        const float xs[4] = {std::round(x0), std::round(x0 + L), std::round(x1 - R), std::round(x1)};
        const float ys[4] = {std::round(y0), std::round(y0 + T), std::round(y1 - B), std::round(y1)};
        // Taken from the full borders, not the shrunk ones, so a narrow rect squeezes the corners
        // instead of cropping them.
        const float us[4] = {0, float(sprite->border[0]) / iw, 1 - float(sprite->border[2]) / iw, 1};
        const float vs[4] = {0, float(sprite->border[1]) / ih, 1 - float(sprite->border[3]) / ih, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
        return;
    }

    if (img.type == ui::Image::Type::Filled && img.fillMethod == ui::Image::FillMethod::Horizontal) {
        ui::Rect f = img.filledRect(r);
        if (f.w <= 0 || f.h <= 0) return;
        float fx0 = f.x, fy0 = f.y, fx1 = f.x + f.w, fy1 = f.y + f.h;
        // Texture coordinates follow the cut, so the picture is cropped and not squeezed: a filled
        // rect over the left half uses u from 0 to 0.5.
        quad(fx0, fy0, fx1, fy1, (fx0 - x0) / r.w, (fy0 - y0) / r.h, (fx1 - x0) / r.w, (fy1 - y0) / r.h, c);
        return;
    }

    // A full image needs no fan and falls through to the ordinary quad.
    if (img.type == ui::Image::Type::Filled && img.fillAmount() < 1) {
        // Radial: a fan from the centre, starting at the top; its rim points include the
        // rect's corners, so every triangle lies exactly on the rect.
        float fill = img.fillAmount();
        if (fill <= 0) return;
        float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
        float total = fill * 360.f;
        // Angle from straight up to the top corner: a rect of 200 by 100 gives atan2(100, 50),
        // about 63.4 degrees.
        float corner = std::atan2(hw, hh) * kRad2Deg;
        // At most the start, four corners and the end. For that rect at fill 0.5 the marks are 0,
        // 63.4, 116.6 and 180, which make three triangles.
        float marks[6];
        int n = 0;
        marks[n++] = 0;
        for (float m : {corner, 180 - corner, 180 + corner, 360 - corner})
            if (m < total) marks[n++] = m;
        marks[n++] = total;
        float dirX = img.fillClockwise ? 1.f : -1.f;
        int centre = int(_verts.size());
        vertex(cx, cy, 0.5f, 0.5f, c);
        for (int i = 0; i < n; ++i) {
            float a = marks[i] * kDeg2Rad;
            float dx = dirX * std::sin(a), dy = -std::cos(a);
            // Stretches the direction until it meets the nearer side. A direction along an axis
            // never meets the other pair of sides, hence the huge value in place of a division by
            // nearly zero.
            float k = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                               std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
            float vx = cx + dx * k, vy = cy + dy * k;
            vertex(vx, vy, (vx - x0) / r.w, (vy - y0) / r.h, c);
            if (i > 0) {
                // Rim point i sits at centre + 1 + i, so this triangle joins the centre, the
                // previous rim point and the present one.
                _indices.push_back(centre);
                _indices.push_back(centre + i);
                _indices.push_back(centre + i + 1);
            }
        }
        return;
    }

    if (img.preserveAspect && sprite) {
        float aspect = float(sprite->image->width) / float(sprite->image->height);
        // Fits the width first, then the height if that is too tall: a 2:1 picture in 100 by 100
        // becomes 100 by 50 with 25 free above and below.
        float fw = r.w, fh = r.w / aspect;
        if (fh > r.h) {
            fh = r.h;
            fw = r.h * aspect;
        }
        x0 = r.x + (r.w - fw) * 0.5f;
        y0 = r.y + (r.h - fh) * 0.5f;
        x1 = x0 + fw;
        y1 = y0 + fh;
    }
    quad(x0, y0, x1, y1, 0, 0, 1, 1, c);
}

void SceneRenderer::drawText(const ui::Text& text, float x, float y, float w, float h, float fontPixels,
                             float scale, bool centreOnPoint) {
    if (text.color.a * _alpha <= 0 || text.text().empty()) return;
    int px = int(std::lround(fontPixels));
    // Text under 3 pixels is left out; sizes over 400 are limited to 400, which bounds the label
    // textures.
    if (px < 3) return;
    px = std::min(px, 400);
    // The wrap width is in label pixels before scaling. Both w and scale contain the zoom, so it
    // cancels out and lines do not break differently while a widget zooms.
    int wrap = text.wrap ? std::max(1, int(std::lround(w / scale))) : 0;
    const TextRenderer::Label* label = _text.label(text, px, wrap, _frame);
    if (!label) return;
    float pad = float(label->pad) * scale;
    // The size without the label's padding, so alignment follows the text: a width of 120 with a
    // pad of 4 counts as 112. The pad is taken off again at x0 and y0.
    float iw = float(label->width) * scale - 2 * pad, ih = float(label->height) * scale - 2 * pad;
    if (text.shrinkToFit && !centreOnPoint && w > 0 && iw > w) {
        // Shrinks to the width only: text 200 wide in a space of 150 is drawn at 0.75 of its
        // scale. Padding and height follow the new scale.
        scale *= w / iw;
        pad = float(label->pad) * scale;
        iw = w;
        ih = float(label->height) * scale - 2 * pad;
    }
    float ox, oy;
    if (centreOnPoint) {
        ox = x - iw * 0.5f;
        oy = y - ih * 0.5f;
    } else {
        // Alignments are numbered row by row, three to a row: 5 is column 2 and row 1, right and
        // middle.
        int column = int(text.alignment) % 3, row = int(text.alignment) / 3;
        ox = column == 0 ? x : column == 1 ? x + (w - iw) * 0.5f : x + w - iw;
        oy = row == 0 ? y : row == 1 ? y + (h - ih) * 0.5f : y + h - ih;
    }
    float x0 = ox - pad, y0 = oy - pad;
    if (scale == 1) {
        // Unscaled labels land on whole pixels so that filtering does not blur them.
        x0 = std::round(x0);
        y0 = std::round(y0);
    }
    // A label has a texture but no image, so flush() hands it to SDL even in a direct frame.
    use(label->texture, nullptr);
    quad(x0, y0, x0 + float(label->width) * scale, y0 + float(label->height) * scale, 0, 0, 1, 1,
         SDL_Color{255, 255, 255, byte(text.color.a * _alpha)});
    ++_stats.textsDrawn;
}

// ---- batching

void SceneRenderer::use(SDL_Texture* tex, const Image* image) {
    // Both are compared because in direct frames sprite textures may be null, and then only the
    // image tells two sprites apart.
    if (tex == _batchTexture && image == _batchImage) return;
    flush();
    _batchTexture = tex;
    _batchImage = image;
}

void SceneRenderer::vertex(float x, float y, float u, float v, SDL_Color c) {
    // The software renderer drops triangles whose coordinates leave the texture, even by a rounding error.
    _verts.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{clamp01(u), clamp01(v)}});
}

void SceneRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, SDL_Color c) {
    // Indices are relative to the batch, so quads can be appended until the texture or the clip
    // changes.
    int base = int(_verts.size());
    vertex(x0, y0, u0, v0, c);
    vertex(x1, y0, u1, v0, c);
    vertex(x1, y1, u1, v1, c);
    vertex(x0, y1, u0, v1, c);
    for (int i : {0, 1, 2, 2, 3, 0}) _indices.push_back(base + i);
}

void SceneRenderer::flush() {
    if (_indices.empty()) {
        _verts.clear();
        return;
    }
    // Direct writing needs the image's pixels or plain colour; a texture alone can be read only by
    // SDL.
    if (_surface && (_batchImage || !_batchTexture)) {
        // SDL's queue runs first, so that our pixels go over what it was asked to draw before.
        if (_sdlQueued) SDL_RenderFlush(_renderer);
        _sdlQueued = false;
        SoftTarget target(_surface);
        // SoftTarget does not go through SDL, so the clip is handed to it separately.
        target.setClip(_clips.empty() ? nullptr : &_clips.back());
        target.triangles(_batchImage, _verts.data(), int(_verts.size()), _indices.data(), int(_indices.size()));
        ++_stats.batches;
    } else if (SDL_RenderGeometry(_renderer, _batchTexture, _verts.data(), int(_verts.size()), _indices.data(),
                                  int(_indices.size())) == 0) {
        ++_stats.batches;
        _sdlQueued = true;
    }
    _verts.clear();
    _indices.clear();
}

void SceneRenderer::pushClip(const SDL_Rect& r) {
    // Triangles already gathered belong to the old clip and must be drawn before it changes.
    flush();
    SDL_Rect clip = r;
    if (!_clips.empty() && !SDL_IntersectRect(&_clips.back(), &r, &clip)) clip = {0, 0, 0, 0};
    // SDL takes an empty clip rect as "no clipping"; a rect off the target hides everything.
    if (clip.w <= 0 || clip.h <= 0) clip = {-2, -2, 1, 1};
    // Pushed even when nothing is visible, so that each popClip() finds its own entry.
    _clips.push_back(clip);
    SDL_RenderSetClipRect(_renderer, &clip);
}

void SceneRenderer::popClip() {
    flush();
    if (!_clips.empty()) _clips.pop_back();
    // Goes back to the enclosing viewport's clip, or to none after the outermost.
    SDL_RenderSetClipRect(_renderer, _clips.empty() ? nullptr : &_clips.back());
}

void SceneRenderer::sweep() {
    // Looks through the cache once in 120 frames, not in each one.
    if (_frame < _lastSweep + 120) return;
    _lastSweep = _frame;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A texture last used in frame 100 can go from frame 701 on. One whose image has been
        // freed goes without that wait.
        if (it->second.lastUsed + kTextureIdleFrames < _frame || it->second.image.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
