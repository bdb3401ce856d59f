#include "ui/audio_manager.h"

#include "art/sound_synth.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "progression/prefs.h"

namespace {

// Synthesized once per process; scene loads reuse the clips.
const std::vector<Sound>& synthesizedSounds() {
    static const std::vector<Sound> sounds = [] {
        std::vector<Sound> list;
        for (const std::string& name : art::allSoundNames()) {
            Sound s;
            s.name = name;
            s.clip = engine::AudioClip::make(name, art::synthesize(name));
            if (name == "music") {
                s.loop = true;
                s.volume = 0.5f;
            }
            list.push_back(std::move(s));
        }
        return list;
    }();
    return sounds;
}

}  // namespace

std::vector<Sound> AudioManager::DefaultSounds() { return synthesizedSounds(); }

void AudioManager::Awake() {
    if (instance && instance != this) {
        _duplicate = true;
        engine::World::get().destroy(gameObject());
        return;
    }
    instance = this;
    engine::World::get().dontDestroyOnLoad(gameObject());
    if (sounds.empty()) sounds = synthesizedSounds();
    for (Sound& s : sounds) {
        auto* src = gameObject()->AddComponent<engine::AudioSource>();
        src->clip = s.clip;
        src->loop = s.loop;
        src->volume = s.volume;
        src->pitch = s.pitch;
        src->outputGroup = mixerGroup;
        s.source = src;
    }
}

void AudioManager::Start() {
    if (_duplicate) return;
    PlayMusic();
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

const Sound* AudioManager::Find(const std::string& sound) const {
    for (const Sound& s : sounds)
        if (s.name == sound) return &s;
    return nullptr;
}

void AudioManager::Play(const std::string& sound) {
    const Sound* s = Find(sound);
    if (!s) {
        engine::Log::warning("Sound: " + sound + " not found!");
        return;
    }
    if (s->source) s->source->Play();
}

void AudioManager::Stop(const std::string& sound) {
    const Sound* s = Find(sound);
    if (!s) {
        engine::Log::warning("Sound: " + sound + " not found!");
        return;
    }
    if (s->source) s->source->Stop();
}

void AudioManager::PlayMusic() {
    if (Prefs::HasKey("musicOff")) return;
    Play("music");
}

void AudioManager::StopMusic() { Stop("music"); }

void AudioManager::PlayButtonClick() { Play("button"); }
