#pragma once
// Shows and hides the booster effects around the player's snake.
#include "engine/core/behaviour.h"

class PlayerFxManager : public engine::ComponentOf<PlayerFxManager, engine::Behaviour> {
public:
    engine::GameObject* fx_grow_1 = nullptr;  // scene settings
    engine::GameObject* fx_grow_2 = nullptr;
    engine::GameObject* fx_ghost = nullptr;
    bool isGrowEnable = false;                // declared; unused

    void Update() override;
    void remapReferences(const engine::CloneMap& m) override;
};
