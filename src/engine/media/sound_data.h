#pragma once
// Mono 16-bit PCM at a fixed rate: what the synthesizer makes and audio sources play.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SoundData {
    static constexpr int kSampleRate = 44100;
    std::string name;
    std::vector<int16_t> samples;
    float seconds() const { return float(samples.size()) / float(kSampleRate); }
};

}  // namespace engine
