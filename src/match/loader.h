#pragma once
#include "engine/core/behaviour.h"

// The first scene's only job: open "main" two seconds after it starts.
class Loader : public engine::ComponentOf<Loader, engine::Behaviour> {
public:
    void Start() override;

private:
    engine::Sequence LoadMain();
};
