/*
 * Keeps one process-wide output and a capped history of plays and stops. A source's Play and Stop
 * first write an event through record, then hand the source to whatever output() returns, so the
 * history fills the same way with a real backend as with the silent one made on demand. Pause and
 * master volume are held here, and setOutput passes them on to a newly installed backend.
 */
#include "engine/media/audio.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/world.h"

namespace engine {
namespace {
std::unique_ptr<AudioOutput> g_output;
bool g_paused = false;
float g_master = 1;
std::vector<Audio::Event> g_history;
// Starts at 1, so id 0 marks a clip that did not come from make.
std::atomic<uint64_t> g_clipIds{1};
constexpr size_t kHistoryCap = 20000;

// Plays nothing, but knows what would be playing.
class SilentOutput : public AudioOutput {
public:
    void play(const AudioSource& s) override {
        // Only loops are remembered; a one-shot sound started here does not count as playing.
        if (s.loop) _looping.insert(s.sourceId());
    }
    void stop(const AudioSource& s) override { _looping.erase(s.sourceId()); }
    bool isPlaying(const AudioSource& s) const override { return _looping.count(s.sourceId()) != 0; }
    void setPaused(bool) override {}
    void setMasterVolume(float) override {}
    bool audible() const override { return false; }

private:
    std::unordered_set<uint64_t> _looping;
};
}  // namespace

std::shared_ptr<AudioClip> AudioClip::make(std::string name, SoundData data) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // Taken from the clip, because name has just been moved from.
    data.name = c->name;
    c->data = std::make_shared<const SoundData>(std::move(data));
    c->id = g_clipIds++;
    return c;
}

void AudioSource::Play() {
    if (!clip) return;
    Audio::record(*this, true);
    if (auto* o = Audio::output()) o->play(*this);
}

void AudioSource::Stop() {
    if (clip) Audio::record(*this, false);
    if (auto* o = Audio::output()) o->stop(*this);
}

bool AudioSource::isPlaying() const {
    auto* o = Audio::output();
    return o && o->isPlaying(*this);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (auto* o = Audio::output()) o->sourceChanged(*this);
}

void AudioSource::onDetached() {
    // sourceId is the object's address, which a later source may reuse, so the output has to drop
    // this one now.
    if (auto* o = Audio::output()) o->forget(*this);
}

void Audio::setOutput(std::unique_ptr<AudioOutput> out) {
    g_output = std::move(out);
    if (g_output) {
        g_output->setPaused(g_paused);
        g_output->setMasterVolume(g_master);
    }
}

AudioOutput* Audio::output() {
    if (!g_output) g_output = std::make_unique<SilentOutput>();
    return g_output.get();
}

void Audio::setPaused(bool p) {
    g_paused = p;
    output()->setPaused(p);
}
bool Audio::paused() { return g_paused; }

void Audio::setMasterVolume(float v) {
    g_master = std::clamp(v, 0.f, 1.f);
    output()->setMasterVolume(g_master);
}
float Audio::masterVolume() { return g_master; }

void Audio::record(const AudioSource& src, bool play) {
    long long frame = World::exists() ? World::get().frameCount() : 0;
    if (g_history.capacity() < kHistoryCap) g_history.reserve(kHistoryCap);  // once: a run's steady frames keep it
    // At 20000 events the oldest 10000 go in one erase, so the rest are not shifted on every push.
    if (g_history.size() >= kHistoryCap) g_history.erase(g_history.begin(), g_history.begin() + kHistoryCap / 2);
    g_history.push_back({frame, src.clip ? src.clip->name : std::string(), play});
}

std::vector<std::string> Audio::playedInFrame(long long frame) {
    std::vector<std::string> out;
    // Walks back from the newest event and stops at the first older frame, which relies on events
    // being in frame order.
    for (auto it = g_history.rbegin(); it != g_history.rend() && it->frame >= frame; ++it)
        if (it->frame == frame && it->play) out.push_back(it->clip);
    std::reverse(out.begin(), out.end());
    return out;
}

const std::vector<Audio::Event>& Audio::history() { return g_history; }
void Audio::clearHistory() { g_history.clear(); }

}  // namespace engine
