#pragma once
// Icons of the pause button and the sound, music and vibration switches: white shapes on
// transparent 96 x 96 images, so the widgets can tint them.
#include <vector>

#include "art/effect_painter.h"

namespace art {

engine::Image paintPauseIcon();      // two upright bars
engine::Image paintSoundIcon();      // a speaker with two sound waves
engine::Image paintMusicIcon();      // two beamed notes
engine::Image paintVibrationIcon();  // a phone between shaking lines
engine::Image paintSlashIcon();      // a diagonal bar laid over a switched-off icon

// "icon_pause", "icon_sound", "icon_music", "icon_vibration" and "icon_slash".
std::vector<NamedImage> paintControlIcons();

}  // namespace art
