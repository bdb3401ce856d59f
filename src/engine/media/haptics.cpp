/*
 * Counts each tap by strength, then passes it to the installed handler if there is one, so
 * counting works without a device.
 */
#include "engine/media/haptics.h"

namespace engine {
namespace {
std::function<void(Haptics::Strength)> g_handler;
int g_light = 0, g_medium = 0;
}  // namespace

void Haptics::tap(Strength s) {
    (s == Strength::Light ? g_light : g_medium)++;
    if (g_handler) g_handler(s);
}
void Haptics::setHandler(std::function<void(Strength)> handler) { g_handler = std::move(handler); }
int Haptics::taps(Strength s) { return s == Strength::Light ? g_light : g_medium; }
void Haptics::resetCounts() { g_light = g_medium = 0; }

}  // namespace engine
