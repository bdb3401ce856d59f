#pragma once
#include "ui/audio_manager.h"

// A sound of the match, when the sound manager is there (tests run without it).
inline void PlaySound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name);
}
