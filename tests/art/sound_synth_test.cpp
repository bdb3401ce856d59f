/*
 * Synthesizes the game's sounds by name and measures their 16-bit samples: length, loudness, clean
 * ends, the music's loop seam and how bright they are. The samples come from a cache filled on
 * first use, and the map of all sounds is built through that cache, so the tests need no fixed
 * order. Loudness is read from the highest peak and pitch from the rate of zero crossings, so most
 * checks compare the character of a sound rather than an exact waveform. Two tests call the
 * synthesizer directly, for repeatability and for unknown names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "art/sound_synth.h"

namespace {

constexpr double kRate = engine::SoundData::kSampleRate;

// Synthesized on first use, so a test that needs one sound does not pay for all of them.
const engine::SoundData& soundNamed(const std::string& name) {
    // A std::map never moves its elements when others are added, so a returned reference stays
    // valid while further sounds are synthesized.
    static std::map<std::string, engine::SoundData> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, art::synthesize(name)).first;
    return it->second;
}

const std::map<std::string, engine::SoundData>& allSounds() {
    static const std::map<std::string, engine::SoundData> sounds = [] {
        std::map<std::string, engine::SoundData> out;
        // The map holds copies, so the sounds exist both here and in the cache of soundNamed.
        for (const std::string& name : art::allSoundNames()) out.emplace(name, soundNamed(name));
        return out;
    }();
    return sounds;
}

// The end is clamped to the sample count, so the default means up to the last sample; an empty
// range gives 0. Working in int matters for -32768, whose absolute value does not fit in 16 bits.
int peakOf(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// Zero crossings per second: a rough brightness measure.
double crossingRate(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    int crossings = 0;
    // Zero counts as positive, so 3, 0, -2 is one crossing and 3, 0, 3 is none. A pure tone
    // crosses twice per period: 440 Hz gives about 880 a second.
    for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // The range must not be empty, since its length is the divisor.
    return crossings * kRate / double(to - from);
}

TEST(SoundSynth, NamesAreTheGamesSoundTable) {
    EXPECT_EQ(art::allSoundNames(),
              (std::vector<std::string>{"music",  "button", "upgrade", "collect", "newLevel", "progress", "whoosh_1",
                                        "eat_1",  "eat_2",  "eat_3",   "eat_4",   "jump",     "ghost",    "growth",
                                        "kill",   "kill_1", "kill_2",  "kill_3",  "kill_4",   "kill_5",   "kill_6",
                                        "kill_7", "kill_8", "kill_9",  "death",   "lose",     "you_lose", "firework",
                                        "you_win"}));
}

TEST(SoundSynth, EverySoundIsAudibleAndNeverClips) {
    for (const auto& [name, sound] : allSounds()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sound.name, name);
        ASSERT_FALSE(sound.samples.empty());
        int peak = peakOf(sound.samples);
        EXPECT_LT(peak, 32500) << "too close to full scale";
        EXPECT_GT(peak, 8000) << "too quiet";
        // Counts the samples within one step of the peak on either side of zero. A wave cut off at
        // a limit stays there for many samples, while a natural peak touches it briefly.
        int atPeak = int(std::count_if(sound.samples.begin(), sound.samples.end(),
                                       [peak](int16_t v) { return std::abs(int(v)) >= peak - 1; }));
        EXPECT_LT(atPeak, 50) << "flattened peaks";
    }
}

TEST(SoundSynth, DurationsSuitWhatEachSoundIsFor) {
    struct Range {
        double lo, hi;
    };
    auto rangeFor = [](const std::string& n) -> Range {
        if (n == "music") return {6.0, 60.0};
        if (n == "button") return {0.03, 0.15};
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. With the underscore in the prefix, plain kill falls through to the general
        // range at the end.
        if (n.rfind("eat_", 0) == 0) return {0.04, 0.2};
        if (n.rfind("kill_", 0) == 0) return {0.3, 1.2};
        if (n == "firework") return {0.8, 3.0};
        if (n == "lose" || n == "death") return {0.5, 2.5};
        return {0.1, 1.5};
    };
    for (const auto& [name, sound] : allSounds()) {
        Range r = rangeFor(name);
        EXPECT_GE(sound.seconds(), r.lo) << name;
        EXPECT_LE(sound.seconds(), r.hi) << name;
    }
}

TEST(SoundSynth, EffectsStartAndStopWithoutClicks) {
    for (const auto& [name, sound] : allSounds()) {
        // The music runs on from its end into its start, so it need not fade out; its ends are
        // checked by the seam test instead.
        if (name == "music") continue;
        const std::vector<int16_t>& s = sound.samples;
        EXPECT_LT(std::abs(int(s.front())), 300) << name;
        EXPECT_LT(std::abs(int(s.back())), 300) << name;
        EXPECT_LT(peakOf(s, s.size() - 20), 2000) << name << " is cut off at the end";
    }
}

TEST(SoundSynth, MusicLoopsSeamlessly) {
    const std::vector<int16_t>& s = soundNamed("music").samples;
    ASSERT_GT(s.size(), 1000u);
    const size_t n = s.size();
    // The curvature across the seam must look like the curvature of the music on either
    // side of it; a loop whose ringing notes are cut at the end jumps there.
    auto curvature = [&](size_t i) {
        // Indices wrap, so sample 0 has the last sample before it and sample n - 1 has sample 0
        // after it. Adding n first keeps the unsigned index from going below zero.
        int prev = s[(i + n - 1) % n], cur = s[i % n], next = s[(i + 1) % n];
        // The second difference is 0 on a straight line and large at a jump: 100, 200, 300 gives
        // 0, but 100, 200, 900 gives 600.
        return std::abs(next - 2 * cur + prev);
    };
    int around = 0;
    // Starting at 1 leaves out the two seam points, 0 and n - 1, so they are not measured against
    // themselves.
    for (size_t k = 1; k <= 2000; ++k) around = std::max({around, curvature(k), curvature(n - 1 - k)});
    EXPECT_LE(curvature(0), around);
    EXPECT_LE(curvature(n - 1), around);
    // And it is music at the seam, not silence that would hide a cut.
    EXPECT_GT(peakOf(s, n - 2205), 2000);
    // Both sides of the seam need sound: the check before covers the last 2205 samples, this one
    // the first 2205.
    EXPECT_GT(peakOf(s, 0, 2205), 2000);
}

TEST(SoundSynth, EatingIsBrightAndDyingIsLow) {
    double death = crossingRate(soundNamed("death").samples);
    EXPECT_LT(death, 700.0);
    for (const char* eat : {"eat_1", "eat_2", "eat_3", "eat_4"})
        EXPECT_GT(crossingRate(soundNamed(eat).samples), 3.0 * death) << eat;
}

TEST(SoundSynth, WhooshSweepsUpward) {
    const std::vector<int16_t>& s = soundNamed("whoosh_1").samples;
    // The windows avoid both ends of the sound. With 8000 samples q is 2000, and samples 4000 to
    // 6000 are compared with 1000 to 3000.
    size_t q = s.size() / 4;
    EXPECT_GT(crossingRate(s, 2 * q, 3 * q), 1.5 * crossingRate(s, q / 2, q + q / 2));
}

TEST(SoundSynth, FireworkBurstsAfterItsLaunch) {
    const std::vector<int16_t>& s = soundNamed("firework").samples;
    size_t window = size_t(0.02 * kRate), loudest = 0;
    int loudestPeak = 0;
    // Steps through windows of 20 ms that do not overlap; a shorter piece left at the end is not
    // measured.
    for (size_t at = 0; at + window < s.size(); at += window) {
        int p = peakOf(s, at, at + window);
        // The strict comparison keeps the earliest of equally loud windows, so the time checked
        // below is that of the first one.
        if (p > loudestPeak) {
            loudestPeak = p;
            loudest = at;
        }
    }
    EXPECT_GT(double(loudest) / kRate, 0.3);
    EXPECT_LT(peakOf(s, 0, size_t(0.3 * kRate)), loudestPeak / 2) << "the launch is quieter than the bang";
}

TEST(SoundSynth, EverySoundIsItsOwn) {
    const auto& sounds = allSounds();
    for (auto a = sounds.begin(); a != sounds.end(); ++a)
        for (auto b = std::next(a); b != sounds.end(); ++b)
            EXPECT_NE(a->second.samples, b->second.samples) << a->first << " and " << b->first;
}

TEST(SoundSynth, KillCalloutsGrowWithTheCount) {
    // Each callout climbs higher than the one before it, so the count can be heard.
    double previous = 0;
    for (int n = 1; n <= 9; ++n) {
        const std::vector<int16_t>& s = soundNamed("kill_" + std::to_string(n)).samples;
        // Only the first third is measured, so what a callout does later does not affect the
        // order.
        double brightness = crossingRate(s, 0, s.size() / 3);
        EXPECT_GT(brightness, previous) << "kill_" << n;
        previous = brightness;
    }
}

TEST(SoundSynth, SameNameSameSamples) {
    // One side is synthesized anew and the other comes from the cache, so any noise in a sound has
    // to repeat exactly from call to call.
    for (const char* name : {"firework", "kill_4", "ghost"})
        EXPECT_EQ(art::synthesize(name).samples, soundNamed(name).samples) << name;
}

TEST(SoundSynth, UnknownNamesGiveNothing) {
    // Several are near misses: a capital letter, and numbers one past the last eat and kill
    // sounds. Lookup must therefore be exact.
    for (const char* name : {"", "Music", "kill_10", "eat_5", "explosion"}) {
        engine::SoundData s = art::synthesize(name);
        EXPECT_TRUE(s.samples.empty()) << name;
        EXPECT_TRUE(s.name.empty()) << name;
    }
}

}  // namespace
