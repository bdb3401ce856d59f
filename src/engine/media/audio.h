#pragma once
// Audio sources with a global pause and master volume. Every play and stop is
// recorded, so headless runs and tests can see which sound an event started.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/media/sound_data.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::shared_ptr<const SoundData> data;
    uint64_t id = 0;
    static std::shared_ptr<AudioClip> make(std::string name, SoundData data);
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSource;

// What a backend provides; the headless one is silent.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void play(const AudioSource& source) = 0;  // restarts if playing
    virtual void stop(const AudioSource& source) = 0;
    virtual bool isPlaying(const AudioSource& source) const = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual void sourceChanged(const AudioSource&) {}  // volume / pitch while playing
    virtual void forget(const AudioSource& source) { stop(source); }
    // False for an output that never makes a sound: clips for it need no samples.
    virtual bool audible() const { return true; }
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    std::string outputGroup;  // mixer group name ("Music", "Sfx")

    void Play();
    void Stop();
    bool isPlaying() const;
    void setVolume(float v);
    void onDetached() override;
    uint64_t sourceId() const { return reinterpret_cast<uint64_t>(this); }
};

class Audio {
public:
    struct Event {
        long long frame;
        std::string clip;
        bool play;  // false: stop
    };
    static void setOutput(std::unique_ptr<AudioOutput> out);
    static AudioOutput* output();
    static void setPaused(bool paused);
    static bool paused();
    static void setMasterVolume(float v);
    static float masterVolume();

    static void record(const AudioSource& src, bool play);
    // Names played in the given frame, in order.
    static std::vector<std::string> playedInFrame(long long frame);
    static const std::vector<Event>& history();
    static void clearHistory();
};

}  // namespace engine
