// Sound through SDL_mixer, on SDL's dummy audio driver so that no device is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// A ramp from -15000 to 14700 in steps of 300, starting over after 100 samples. With samples at 0
// the clip is empty.
AudioClipRef tone(const std::string& name, size_t samples) {
    SoundData d;
    d.samples.assign(samples, 0);
    for (size_t i = 0; i < samples; ++i) d.samples[i] = int16_t((i % 100) * 300 - 15000);
    return AudioClip::make(name, std::move(d));
}

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when audio is opened, so it has to be set before startAudio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(sdl::startAudio(error)) << error;
        // The cast gives null if the output is of another type, hence the assert before a test
        // uses it.
        out = dynamic_cast<sdl::MixerOutput*>(Audio::output());
        ASSERT_NE(out, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the world and its sources go when the
    // output is already unset.
    void TearDown() override { Audio::setOutput(nullptr); }

    // Looping by default, so that isPlaying does not depend on how long a test takes against the
    // clip's length.
    AudioSource* source(AudioClipRef clip, bool loop = true) {
        auto* s = world.createObject("Sound")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }

    World world;
    sdl::MixerOutput* out = nullptr;
};

TEST_F(MixerAudio, SourcesPlayStopAndKeepTheirOwnChannels) {
    auto clip = tone("hum", 44100);
    AudioSource* a = source(clip);
    AudioSource* b = source(clip);
    a->Play();
    b->Play();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NE(out->channelOf(*a), out->channelOf(*b));

    int first = out->channelOf(*a);
    a->Play();  // a restart stays on the same channel
    EXPECT_EQ(out->channelOf(*a), first);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

TEST_F(MixerAudio, ChannelsGrowOnDemandAndAreReusedAfterASourceGoes) {
    auto clip = tone("tick", 4410);
    std::vector<AudioSource*> many;
    // SDL_mixer starts out with 8 channels, so 40 sources at once force it to allocate more.
    for (int i = 0; i < 40; ++i) {
        many.push_back(source(clip));
        many.back()->Play();
    }
    for (auto* s : many) EXPECT_TRUE(s->isPlaying());
    // Read before the source is destroyed, since many[7] dangles afterwards.
    int freed = out->channelOf(*many[7]);
    world.destroyImmediate(many[7]->gameObject());
    AudioSource* next = source(clip);
    next->Play();
    EXPECT_EQ(out->channelOf(*next), freed);
}

TEST_F(MixerAudio, PitchResamplesTheClip) {
    auto clip = tone("blip", 22050);
    Uint32 normal = out->chunk(*clip, 1.f)->alen;
    Uint32 high = out->chunk(*clip, 2.f)->alen;
    Uint32 low = out->chunk(*clip, 0.5f)->alen;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
    // Length in bytes: half a second of sound in the device's own format. At 44100 Hz, stereo, 16
    // bits that is 22050 * 2 * 2 = 88200.
    double expected = 22050.0 * double(freq) / 44100.0 * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    EXPECT_NEAR(double(normal), expected, expected * 0.02);
    EXPECT_NEAR(double(high), normal / 2.0, normal * 0.03);
    EXPECT_NEAR(double(low), normal * 2.0, normal * 0.03);
    EXPECT_EQ(out->chunk(*clip, 1.f), out->chunk(*clip, 1.f));  // made once
}

TEST_F(MixerAudio, EmptyClipsAndPauseAreHandled) {
    AudioSource* silent = source(tone("nothing", 0));
    silent->Play();
    EXPECT_FALSE(silent->isPlaying());

    AudioSource* music = source(tone("music", 44100));
    Audio::setPaused(true);
    music->Play();  // starts paused, as the whole mix is
    EXPECT_TRUE(Mix_Paused(out->channelOf(*music)));
    Audio::setPaused(false);
    EXPECT_FALSE(Mix_Paused(out->channelOf(*music)));
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(MixerAudio, VolumeCombinesSourceMuteAndMaster) {
    AudioSource* s = source(tone("v", 44100));
    s->volume = 0.5f;
    s->Play();
    int ch = out->channelOf(*s);
    // A volume of -1 asks without setting. The maximum is 128, so 0.5 reads 64, and with the
    // master at 0.5 as well 32.
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    Audio::setMasterVolume(0.5f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 4);
    s->mute = true;
    // Mute wins: the source is at full volume and the master still at 0.5, yet the channel reads
    // 0.
    s->setVolume(1);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    // The master volume is set through a static call, not on this world, so it is put back for
    // later tests.
    Audio::setMasterVolume(1);
}

}  // namespace
