#pragma once
// The rule of the managers that live for the whole run: the first copy becomes `instance`
// and survives scene loads; a copy that a later scene brings removes itself.
#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace engine {

// True for the copy that stays in charge.
template <class T>
bool KeepFirstCopy(T*& instance, T* self) {
    if (instance && instance != self) {
        World::get().destroy(self->gameObject());
        return false;
    }
    instance = self;
    World::get().dontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace engine
