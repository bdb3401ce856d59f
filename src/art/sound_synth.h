#pragma once
// Every sound the game plays, synthesized at start-up. The same name always gives the same
// samples (fixed seeds, nothing from the clock).
#include <string>
#include <vector>

#include "engine/media/sound_data.h"

namespace art {

// The names of the sound table, in its order.
std::vector<std::string> allSoundNames();

// Mono 16-bit audio at 44100 Hz named soundName; an unknown name gives an empty SoundData.
// "music" is a seamless loop: play it with looping on.
engine::SoundData synthesize(const std::string& soundName);

}  // namespace art
