#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/widgets.h"

namespace engine::ui {
namespace {

// How far a finger moves before a press on a tap-only widget turns into a drag.
constexpr float kDragThreshold = 10;

// Depth-first walk in draw order; later siblings draw over earlier ones. Stops early when
// the visitor returns true. Without kFrames the frames are not laid out (the visitor gets
// a blank one).
template <bool kFrames, class Visit>
bool walk(GameObject* o, const detail::Frame& frame, Visit& visit) {
    if (!o->activeInHierarchy() || o->isDestroyed()) return false;
    if (visit(o, frame)) return true;
    // Index loop: a visitor may add children.
    for (size_t i = 0; i < o->children().size(); ++i) {
        GameObject* child = o->children()[i].get();
        if constexpr (kFrames) {
            if (walk<kFrames>(child, detail::childFrame(frame, *child), visit)) return true;
        } else if (walk<kFrames>(child, frame, visit)) {
            return true;
        }
    }
    return false;
}

// An active screen-space canvas with no canvas above it: nested ones are walked with their parent.
bool walkedAtTop(const Canvas& c) {
    const GameObject* o = c.gameObject();
    if (c.renderMode != RenderMode::ScreenSpace || !o->activeInHierarchy() || o->isDestroyed()) return false;
    for (const GameObject* a = o->parentObject(); a; a = a->parentObject())
        if (a->GetComponent<Canvas>()) return false;
    return true;
}

template <bool kFrames = true, class Visit>
void walkCanvases(Visit visit) {
    const std::vector<Canvas*>& canvases = Canvas::all();
    // Index loop: a visitor may add a canvas.
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (walkedAtTop(*c) && walk<kFrames>(c->gameObject(), kFrames ? detail::rootFrame(c) : detail::Frame{}, visit))
            return;
    }
}

bool blocksRays(const GameObject& o) {
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled && g->raycastTarget && !dynamic_cast<PointerHandler*>(g)) return true;
    }
    return false;
}

}  // namespace

namespace detail {

PointerHandler* liveHandler(const GameObject& obj, bool needsDrag) {
    for (auto& c : obj.components()) {
        auto* h = dynamic_cast<PointerHandler*>(c.get());
        if (!h) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled) continue;
        if (!h->acceptsPointer() || (needsDrag && !h->handlesDrag())) continue;
        return h;
    }
    return nullptr;
}

Hit hitTest(Vec2 point) {
    Hit top;  // a blocking graphic has no handler
    walkCanvases([&](GameObject* o, const Frame& f) {
        if (!f.rect().contains(point)) return false;
        if (auto* h = liveHandler(*o, false))
            top = {h, o};
        else if (blocksRays(*o))
            top = {nullptr, o};
        return false;
    });
    if (top.handler || !top.object) return top;
    // A plain graphic inside a widget (a button's icon) passes the press to that widget;
    // one with no widget above it blocks the press.
    for (GameObject* a = top.object->parentObject(); a; a = a->parentObject()) {
        if (a->isDestroyed() || !a->activeInHierarchy()) break;
        if (auto* h = liveHandler(*a, false)) return {h, a};
    }
    return {};
}

}  // namespace detail

// ---------------------------------------------------------------- PointerRouter

PointerHandler* PointerRouter::hit(Vec2 point) { return detail::hitTest(point).handler; }

void PointerRouter::forEachWidget(const std::function<void(GameObject*, const Rect&)>& f) {
    walkCanvases([&](GameObject* o, const detail::Frame& frame) {
        f(o, frame.rect());
        return false;
    });
}

bool PointerRouter::alive(const Capture& c) const {
    // Only objects that can still be found in the drawn tree are touched; a destroyed
    // object's pointer is never followed.
    GameObject* found = nullptr;
    walkCanvases<false>([&](GameObject* o, const detail::Frame&) {
        if (o->id() != c.objectId) return false;
        found = o;
        return true;
    });
    if (!found || found != c.object) return false;
    const auto enabled = [](Component* comp) { return !comp->isBehaviour() || static_cast<Behaviour*>(comp)->enabled; };
    // The component the handler was last found in, when it still is: no other component
    // can hold the same handler.
    for (auto& comp : found->components())
        if (comp.get() == c.component && dynamic_cast<PointerHandler*>(comp.get()) == c.handler) return enabled(comp.get());
    for (auto& comp : found->components()) {
        if (dynamic_cast<PointerHandler*>(comp.get()) != c.handler) continue;
        c.component = comp.get();
        return enabled(comp.get());
    }
    return false;
}

void PointerRouter::handOffDrag(Capture& c, const PointerEventData& e) {
    PointerHandler* to = nullptr;
    GameObject* toObject = nullptr;
    for (GameObject* a = c.object->parentObject(); a && !to; a = a->parentObject()) {
        if (a->isDestroyed() || !a->activeInHierarchy()) break;
        if ((to = detail::liveHandler(*a, true))) toObject = a;
    }
    if (!to) {
        c.handler->OnDrag(e);
        return;
    }
    Capture old = c;
    c.handler = to;
    c.object = toObject;
    c.objectId = toObject->id();
    old.handler->OnPointerCancel(e);
    if (!alive(c)) return;
    c.handler->OnPointerDown({e.finger, e.pressPosition, e.pressPosition, {}});
    if (!alive(c)) return;
    // Catch up with everything the finger has moved since it went down.
    c.handler->OnDrag({e.finger, e.position, e.pressPosition, e.position - e.pressPosition});
}

void PointerRouter::frameStart() {
    if (!World::exists()) return;
    const auto& events = World::get().pointerEvents();
    auto find = [this](int finger) {
        return std::find_if(_captures.begin(), _captures.end(), [finger](const Capture& c) { return c.finger == finger; });
    };
    for (const PointerEvent& ev : events) {
        auto it = find(ev.finger);
        switch (ev.phase) {
            case PointerPhase::Down: {
                if (it != _captures.end()) {
                    // Down again without an up: the old press is abandoned.
                    Capture old = *it;
                    _captures.erase(it);
                    if (alive(old)) old.handler->OnPointerCancel({ev.finger, ev.position, old.press, ev.position - old.last});
                }
                detail::Hit h = detail::hitTest(ev.position);
                if (!h.handler) break;
                _captures.push_back({ev.finger, h.handler, h.object, ev.position, ev.position, h.object->id()});
                h.handler->OnPointerDown({ev.finger, ev.position, ev.position, {}});
                break;
            }
            case PointerPhase::Drag: {
                if (it == _captures.end()) break;
                if (!alive(*it)) {
                    _captures.erase(it);
                    break;
                }
                PointerEventData e{ev.finger, ev.position, it->press, ev.position - it->last};
                it->last = ev.position;
                Capture c = *it;
                if (!c.handler->handlesDrag() && distance(ev.position, c.press) > kDragThreshold) {
                    handOffDrag(c, e);
                    if (auto again = find(ev.finger); again != _captures.end()) *again = c;
                } else {
                    c.handler->OnDrag(e);
                }
                break;
            }
            case PointerPhase::Up: {
                if (it == _captures.end()) break;
                Capture c = *it;
                _captures.erase(it);
                if (alive(c)) c.handler->OnPointerUp({ev.finger, ev.position, c.press, ev.position - c.last});
                break;
            }
        }
    }
}

}  // namespace engine::ui
