#pragma once
// A particle burst drawn on the screen's canvas (world particles sit under the menus):
// sparks fly out from the centre of this object's rect and fade.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

class UiBurst : public engine::ComponentOf<UiBurst, engine::Behaviour> {
public:
    int count = 14;
    float speed = 520;  // canvas units per second
    float lifetime = 0.6f;
    float size = 34;
    engine::Color color = engine::Color::rgb(0xffd23f);

    void Awake() override;  // the sparks are made once, hidden
    void Update() override;
    void Play();
    bool isPlaying() const { return _age < lifetime; }
    int plays() const { return _plays; }

    void remapReferences(const engine::CloneMap& m) override;

private:
    struct Spark {
        engine::ui::RectTransform* rect = nullptr;
        engine::ui::Image* image = nullptr;
        engine::Vec2 velocity;
    };
    std::vector<Spark> _sparks;
    float _age = 1e9f;
    int _plays = 0;
};
