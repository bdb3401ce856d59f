#pragma once
// The menu's background loop.
#include "art/synth_dsp.h"

namespace art {

// Eight bars at 120 beats per minute (16 s). Notes that ring past the end are folded back to
// the start, so the last sample leads straight into the first.
dsp::Buffer composeMenuMusic();

}  // namespace art
