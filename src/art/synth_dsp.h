#pragma once
// Building blocks of the sound synthesizer: tones, filtered noise and a small formant voice,
// all mixed into a float buffer at 44100 Hz. With wrap set, anything that runs past the end
// continues at the start, which is how the music loop is made seamless.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "art/noise.h"
#include "engine/media/sound_data.h"

namespace art::dsp {

inline constexpr float kRate = float(engine::SoundData::kSampleRate);

using Buffer = std::vector<float>;

size_t samplesFor(float seconds);

enum class Wave { Sine, Triangle, SoftSquare, Saw };

struct Tone {
    float start = 0;
    float duration = 0.1f;
    float freq = 440;
    float freqEnd = 0;  // 0: no glide
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.004f;
    float release = 0.02f;
    float decay = 0;  // exponential decay time constant in seconds; 0 holds the level
    float vibratoHz = 0;
    float vibratoDepth = 0;  // fraction of the frequency
};
void addTone(Buffer& buf, const Tone& tone, bool wrap = false);

enum class FilterMode { Low, Band, High };

struct Noise {
    float start = 0;
    float duration = 0.1f;
    float amp = 0.5f;
    FilterMode mode = FilterMode::Band;
    float cutoff = 1000;
    float cutoffEnd = 0;  // 0: fixed cutoff
    float q = 0.7f;
    float attack = 0.002f;
    float release = 0.02f;
    float decay = 0;
};
void addNoise(Buffer& buf, const Noise& noise, Rng& rng, bool wrap = false);

struct Syllable {
    float start = 0;
    float duration = 0.25f;
    float pitch = 200;
    float pitchEnd = 0;  // 0: level pitch
    char vowel = 'a';    // a e i o u
    char vowelEnd = 0;   // 0: same vowel throughout
    float amp = 0.5f;
};
// A sung syllable: a buzzy source through three vowel formants.
void addSyllable(Buffer& buf, const Syllable& syllable, Rng& rng);

// Fades the ends (unless looping), scales the peak to `peak` and converts to 16-bit.
engine::SoundData finish(const char* name, Buffer buf, float peak, bool loop);

float midiToHz(float note);

}  // namespace art::dsp
