/*
 * Makes a fixed set of hidden spark images once and reuses them for each burst. Play resets their
 * age, place, colour and direction; Update then moves, slows and fades them until the lifetime is
 * over.
 */
#include "ui/ui_burst.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/media/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

void UiBurst::Awake() {
    if (!_sparks.empty()) return;
    engine::World& w = engine::World::get();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* o = w.createObject("Spark" + std::to_string(i), &gameObject()->transform);
        Spark s;
        s.rect = o->AddComponent<engine::ui::RectTransform>();
        s.rect->place({0.5f, 0.5f}, {0, 0}, {size, size});
        s.image = o->AddComponent<engine::ui::Image>();
        s.image->setSprite(engine::Resources::sprite("particle"));
        s.image->raycastTarget = false;
        o->SetActive(false);
        _sparks.push_back(s);
    }
}

void UiBurst::Play() {
    _age = 0;
    ++_plays;
    for (size_t i = 0; i < _sparks.size(); ++i) {
        Spark& s = _sparks[i];
        // With 14 sparks each has a sector of about 25.7 degrees and strays at most 0.8 of it, so
        // neighbours stay at least 5 degrees apart.
        float a = (float(i) + engine::Random::looks().range(0.0f, 0.8f)) * 6.2831853f / float(_sparks.size());
        float v = speed * engine::Random::looks().range(0.55f, 1.0f);
        s.velocity = {std::cos(a) * v, std::sin(a) * v};
        s.rect->anchoredPosition = {0, 0};
        s.image->setColor(color);
        s.image->gameObject()->SetActive(true);
    }
}

void UiBurst::Update() {
    if (!isPlaying()) return;
    float dt = engine::World::get().unscaledDeltaTime();  // the menus play it while the game is paused too
    _age += dt;
    // Falls from 1 to 0 over the lifetime: 0.15 seconds into 0.6 leaves 0.75. The update that
    // passes the end gets 0 and hides the sparks, after which isPlaying stops further work.
    float left = std::max(0.0f, 1.0f - _age / lifetime);
    for (Spark& s : _sparks) {
        s.rect->anchoredPosition = s.rect->anchoredPosition + s.velocity * dt;
        // Slows the spark gradually: a step of 0.02 seconds keeps 95% of its speed.
        s.velocity = s.velocity * (1.0f - 2.5f * dt);
        engine::Color c = color;
        c.a *= left;
        s.image->setColor(c);
        if (left <= 0) s.image->gameObject()->SetActive(false);
    }
}

void UiBurst::remapReferences(const engine::CloneMap& m) {
    for (Spark& s : _sparks) {
        s.rect = m.map(s.rect);
        s.image = m.map(s.image);
    }
}
