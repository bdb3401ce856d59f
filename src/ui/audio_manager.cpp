/*
 * Gives each named sound its own audio source on one object that survives scene loads. Awake
 * settles which manager is the live one, takes the sound list and creates the sources; Start then
 * begins the music. Playing and stopping go by name through SourceOf, so an unknown name logs a
 * warning and does nothing else.
 */
#include "ui/audio_manager.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "art/sound_synth.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "progression/prefs.h"

namespace {

Sound MakeSound(const std::string& name, engine::SoundData data) {
    Sound s;
    s.name = name;
    s.clip = engine::AudioClip::make(name, std::move(data));
    if (name == "music") {
        s.loop = true;
        s.volume = 0.5f;
    }
    return s;
}

// Synthesized once per process, on all cores (it is most of the start-up time); scene loads
// reuse the clips.
const std::vector<Sound>& synthesizedSounds() {
    static const std::vector<Sound> sounds = [] {
        const std::vector<std::string> names = art::allSoundNames();
        std::vector<engine::SoundData> data(names.size());
        // Hands out the indexes: fetch_add gives each thread a different k, so no two write the
        // same slot and no lock is needed. data has its full size beforehand, so it does not
        // reallocate under them.
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t k; (k = next.fetch_add(1)) < names.size();) data[k] = art::synthesize(names[k]);
        };
        {
            // The calling thread works too, hence the minus 1: 4 cores give 3 extra threads, and
            // 12 are cut to 8 and give 7. An unknown core count is 0, which clamps to 1 and leaves
            // all the work to this thread.
            const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) - 1;
            // A jthread joins when destroyed, so the end of this block waits for the workers
            // before data is read.
            std::vector<std::jthread> pool;
            for (size_t w = 0; w < workers; ++w) pool.emplace_back(work);
            work();
        }
        std::vector<Sound> list;
        for (size_t k = 0; k < names.size(); ++k) list.push_back(MakeSound(names[k], std::move(data[k])));
        return list;
    }();
    return sounds;
}

// The same sounds without samples, for an output that plays nothing (headless runs): plays and
// stops are recorded by name all the same.
const std::vector<Sound>& silentSounds() {
    static const std::vector<Sound> sounds = [] {
        std::vector<Sound> list;
        for (const std::string& name : art::allSoundNames()) list.push_back(MakeSound(name, {}));
        return list;
    }();
    return sounds;
}

}  // namespace

void AudioManager::Awake() {
    if (instance && instance != this) {
        // Start checks this flag, so a second manager cannot start the music again.
        _duplicate = true;
        engine::World::get().destroy(gameObject());
        return;
    }
    instance = this;
    engine::World::get().dontDestroyOnLoad(gameObject());
    // Copies the shared list, so the source pointers set below belong to this manager alone.
    if (sounds.empty()) sounds = engine::Audio::output()->audible() ? synthesizedSounds() : silentSounds();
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
    // A duplicate being destroyed must not clear the pointer to the live manager.
    if (instance == this) instance = nullptr;
}

// The first match wins if a name occurs twice. The pointer leads into sounds and is good only
// while that list is unchanged.
const Sound* AudioManager::Find(const std::string& sound) const {
    for (const Sound& s : sounds)
        if (s.name == sound) return &s;
    return nullptr;
}

engine::AudioSource* AudioManager::SourceOf(const std::string& sound) const {
    const Sound* s = Find(sound);
    if (!s) {
        engine::Log::warning("Sound: " + sound + " not found!");
        return nullptr;
    }
    return s->source;
}

void AudioManager::Play(const std::string& sound) {
    if (engine::AudioSource* src = SourceOf(sound)) src->Play();
}

void AudioManager::Stop(const std::string& sound) {
    if (engine::AudioSource* src = SourceOf(sound)) src->Stop();
}

void AudioManager::PlayMusic() {
    if (Prefs::HasKey("musicOff")) return;
    Play("music");
}

void AudioManager::StopMusic() { Stop("music"); }

void AudioManager::PlayButtonClick() { Play("button"); }
