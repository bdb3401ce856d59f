/*
 * Plays audio sources through SDL_mixer, giving each source a channel of its own from its first
 * successful play until it is forgotten. startAudio opens the device and installs the MixerOutput,
 * whose destructor closes it again. A play converts the clip to the device format at the wanted
 * pitch, or finds that result in the cache, then sets the volume and starts the channel. Volume,
 * mute and the master level act on the channel at once, while the pause state is also remembered
 * for sounds started later.
 */
#include "engine/backend/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/log.h"

namespace engine::sdl {
namespace {
// Makes a second startAudio succeed without reopening the device; the destructor clears it so that
// audio can be started again.
bool g_open = false;

// Pitch is approximated by resampling: a chunk per clip and pitch step of 0.02.
int pitchKey(float pitch) { return int(std::lround(std::clamp(pitch, 0.25f, 4.f) * 50.f)); }
}  // namespace

MixerOutput::MixerOutput() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // If the query fails, the defaults of the fields stay in force.
    if (Mix_QuerySpec(&freq, &format, &channels)) {
        _frequency = freq;
        _format = format;
        _channels = channels;
    }
    _allocated = Mix_AllocateChannels(16);
}

MixerOutput::~MixerOutput() {
    // Playback has to end before the chunks go, because the mixer reads samples straight from
    // their buffers.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : _chunks) Mix_FreeChunk(c->chunk);
    _chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

const Mix_Chunk* MixerOutput::chunk(const AudioClip& clip, float pitch) {
    if (!clip.data || clip.data->samples.empty()) return nullptr;
    uint64_t id = clip.id ? clip.id : uint64_t(reinterpret_cast<uintptr_t>(clip.data.get()));
    int key = pitchKey(pitch);
    // A reference into the map, empty on first use. Each failure below erases the entry again, so
    // a later call retries.
    auto& slot = _chunks[{id, key}];
    if (slot) return slot->chunk;

    const auto& samples = clip.data->samples;
    // Labelling the samples with a scaled rate shifts the pitch: 1.5 gives key 75, so they count
    // as recorded 1.5 times faster and the converted sound is shorter and higher.
    int sourceRate = int(std::lround(float(SoundData::kSampleRate) * float(key) / 50.f));
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, sourceRate, _format, Uint8(_channels), _frequency);
    if (built < 0) {
        Log::error(std::string("Audio: cannot convert ") + clip.name + ": " + SDL_GetError());
        _chunks.erase({id, key});
        return nullptr;
    }
    auto c = std::make_unique<Chunk>();
    size_t inBytes = samples.size() * sizeof(int16_t);
    // Zero means the formats already match, so the samples are copied as they are.
    if (built == 0) {
        c->bytes.resize(inBytes);
        std::memcpy(c->bytes.data(), samples.data(), inBytes);
    } else {
        cvt.len = int(inBytes);
        // SDL converts in place, so the buffer needs room for the largest intermediate size; it is
        // cut to the real length afterwards.
        c->bytes.resize(inBytes * size_t(cvt.len_mult));
        std::memcpy(c->bytes.data(), samples.data(), inBytes);
        cvt.buf = c->bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::error(std::string("Audio: cannot convert ") + clip.name + ": " + SDL_GetError());
            _chunks.erase({id, key});
            return nullptr;
        }
        c->bytes.resize(size_t(cvt.len_cvt));
    }
    // The mixer chunk points into these bytes without copying them, so both live in one Chunk and
    // the vector must not change from here on.
    c->chunk = Mix_QuickLoad_RAW(c->bytes.data(), Uint32(c->bytes.size()));
    if (!c->chunk) {
        _chunks.erase({id, key});
        return nullptr;
    }
    slot = std::move(c);
    return slot->chunk;
}

int MixerOutput::channelOf(const AudioSource& s) const {
    auto it = _sources.find(s.sourceId());
    return it == _sources.end() ? -1 : it->second.channel;
}

void MixerOutput::applyVolume(const Channel& c) const {
    float v = c.mute ? 0.f : std::clamp(c.volume, 0.f, 1.f) * _master;
    Mix_Volume(c.channel, int(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerOutput::play(const AudioSource& s) {
    if (!s.clip) return;
    const Mix_Chunk* ch = chunk(*s.clip, s.pitch);
    if (!ch) return;
    auto [it, fresh] = _sources.try_emplace(s.sourceId());
    if (fresh) {
        int n;
        if (!_freeChannels.empty()) {
            n = _freeChannels.back();
            _freeChannels.pop_back();
        } else {
            // Freed channels are reused first; only when none is left and all are handed out does
            // the pool double, from 16 to 32 for the 17th source.
            if (_used >= _allocated) _allocated = Mix_AllocateChannels(std::max(16, _allocated * 2));
            n = _used++;
        }
        it->second.channel = n;
    }
    it->second.volume = s.volume;
    it->second.mute = s.mute;
    applyVolume(it->second);
    // Playing on the source's own channel replaces whatever it played before.
    if (Mix_PlayChannel(it->second.channel, const_cast<Mix_Chunk*>(ch), s.loop ? -1 : 0) < 0) {
        Log::warning(std::string("Audio: cannot play ") + s.clip->name + ": " + Mix_GetError());
        return;
    }
    // Pausing all channels doesn't hold one started afterwards, so it is paused here.
    if (_paused) Mix_Pause(it->second.channel);
}

void MixerOutput::stop(const AudioSource& s) {
    int c = channelOf(s);
    if (c >= 0) Mix_HaltChannel(c);
}

bool MixerOutput::isPlaying(const AudioSource& s) const {
    int c = channelOf(s);
    return c >= 0 && Mix_Playing(c) != 0;
}

void MixerOutput::setPaused(bool paused) {
    _paused = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerOutput::setMasterVolume(float volume) {
    _master = std::clamp(volume, 0.f, 1.f);
    for (auto& [id, c] : _sources) applyVolume(c);
}

// Pitch changes take effect at the next play.
void MixerOutput::sourceChanged(const AudioSource& s) {
    auto it = _sources.find(s.sourceId());
    if (it == _sources.end()) return;
    it->second.volume = s.volume;
    it->second.mute = s.mute;
    applyVolume(it->second);
}

void MixerOutput::forget(const AudioSource& s) {
    auto it = _sources.find(s.sourceId());
    if (it == _sources.end()) return;
    // Silences the channel before it goes back to the free list, as no source could stop it any
    // more.
    Mix_HaltChannel(it->second.channel);
    _freeChannels.push_back(it->second.channel);
    _sources.erase(it);
}

bool startAudio(std::string& error) {
    if (g_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(SoundData::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL_mixer marks a paused channel with the tick count, so a pause in the first
    // millisecond after start-up would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    g_open = true;
    Audio::setOutput(std::make_unique<MixerOutput>());
    return true;
}

}  // namespace engine::sdl
