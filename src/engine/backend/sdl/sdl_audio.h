#pragma once
// Audio sources played through SDL_mixer: one mixer channel per source.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/media/audio.h"

namespace engine::sdl {

class MixerOutput final : public AudioOutput {
public:
    // Expects Mix_OpenAudio to have succeeded; closes the device when destroyed.
    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void setPaused(bool paused) override;
    void setMasterVolume(float volume) override;
    void sourceChanged(const AudioSource& source) override;
    void forget(const AudioSource& source) override;

    // The clip converted to the device format at a pitch (made once and kept). Null when empty.
    const Mix_Chunk* chunk(const AudioClip& clip, float pitch);
    int channelOf(const AudioSource& source) const;  // -1 when it has none

private:
    struct Chunk {
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        int channel;
        float volume;
        bool mute;
    };
    void applyVolume(const Channel& c) const;

    int _frequency = 44100;
    Uint16 _format = AUDIO_S16SYS;
    int _channels = 2;
    std::map<std::pair<uint64_t, int>, std::unique_ptr<Chunk>> _chunks;
    std::unordered_map<uint64_t, Channel> _sources;
    std::vector<int> _freeChannels;
    int _allocated = 0;
    int _used = 0;
    bool _paused = false;
    float _master = 1;
};

}  // namespace engine::sdl
