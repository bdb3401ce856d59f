/*
 * Keeps one bit per holder and stops time while any bit is set, so one letting go cannot end the
 * other's hold.
 */
#include "ui/game_clock.h"

#include "engine/core/world.h"

namespace game_clock {
namespace {
unsigned g_holds = 0;
unsigned Bit(Holder h) { return 1u << unsigned(h); }
}  // namespace

void Hold(Holder holder, bool on) {
    if (on) g_holds |= Bit(holder);
    else g_holds &= ~Bit(holder);
    Refresh();
}

bool Held() { return g_holds != 0; }

void Refresh() {
    if (engine::World::exists()) engine::Time::setTimeScale(Held() ? 0.0f : 1.0f);
}

}  // namespace game_clock
