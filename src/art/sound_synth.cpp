/*
 * Turns a sound name into finished 16-bit samples by running the recipe stored under that name.
 * Each effect function fills an empty float buffer with tones, noise and sung syllables; the
 * buffer grows to the latest layer end, so the start offsets lay out the timing. Noise and voice
 * draw from one generator seeded from the sound's name, which makes the order of those calls part
 * of the result. sfx hands the buffer to finish, which scales its peak, so amplitudes within a
 * recipe matter relative to each other. Nothing is cached: synthesize renders afresh on each call.
 */
#include "art/sound_synth.h"

#include <array>
#include <functional>
#include <map>

#include "art/menu_music.h"
#include "art/synth_dsp.h"

namespace art {

namespace {

using namespace dsp;

// Peak that finish scales the effects to, as a fraction of full scale: 0.89 * 32767 puts the
// loudest sample at 29163. The music has its own lower peak.
constexpr float kPeak = 0.89f;

// Major pentatonic from C5 upwards: the material of the kill callouts.
constexpr int kCallouts = 9;
// MIDI note numbers. Callout n reads entries 0 to n - 1, so there must be at least as many notes
// as callouts.
constexpr std::array<float, kCallouts> kPentatonic{72, 74, 76, 79, 81, 84, 86, 88, 91};

// A falling blip with a quiet 20 ms tick on top. Both start at 0, so the longer one sets the
// length of 55 ms.
Buffer button() {
    Buffer b;
    addTone(b, {.duration = 0.055f, .freq = 1500, .freqEnd = 1100, .amp = 0.7f, .decay = 0.016f});
    addTone(b, {.duration = 0.02f, .freq = 3000, .amp = 0.2f, .wave = Wave::Triangle, .release = 0.01f});
    return b;
}

Buffer upgrade() {
    Buffer b;
    const float notes[] = {72, 76, 79, 84};
    // The notes start 70 ms apart but last 180 ms, so neighbours overlap. The closing note at 0.28
    // s falls where a fifth step would (4 * 0.07) and lies an octave above the fourth note.
    for (int i = 0; i < 4; ++i)
        addTone(b, {.start = 0.07f * float(i), .duration = 0.18f, .freq = midiToHz(notes[i]), .amp = 0.45f,
                    .wave = Wave::SoftSquare, .decay = 0.08f});
    addTone(b, {.start = 0.28f, .duration = 0.28f, .freq = midiToHz(96), .amp = 0.35f, .decay = 0.1f});
    return b;
}

Buffer collect() {
    Buffer b;
    addTone(b, {.duration = 0.075f, .freq = midiToHz(83), .amp = 0.5f, .wave = Wave::SoftSquare, .release = 0.01f});
    // Starts 5 ms before the first note ends, so that note's release overlaps this attack and
    // leaves no gap.
    addTone(b, {.start = 0.07f, .duration = 0.32f, .freq = midiToHz(88), .amp = 0.5f, .wave = Wave::SoftSquare,
                .decay = 0.1f});
    // Twelve semitones above the main note, which is exactly double its frequency, so it adds
    // brightness rather than a separate pitch.
    addTone(b, {.start = 0.07f, .duration = 0.32f, .freq = midiToHz(100), .amp = 0.2f, .decay = 0.08f});
    return b;
}

Buffer newLevel() {
    Buffer b;
    const float run[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i)
        addTone(b, {.start = 0.09f * float(i), .duration = 0.12f, .freq = midiToHz(run[i]), .amp = 0.4f,
                    .wave = Wave::SoftSquare, .release = 0.03f});
    // The chord enters 20 ms before the last run note ends at 0.30 s. Each of its notes has two
    // layers: a triangle with vibrato that sustains, and a quiet soft square whose decay gives a
    // struck start.
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) {
        addTone(b, {.start = 0.28f, .duration = 0.85f, .freq = midiToHz(note), .amp = 0.22f, .wave = Wave::Triangle,
                    .attack = 0.01f, .release = 0.35f, .vibratoHz = 5.5f, .vibratoDepth = 0.006f});
        addTone(b, {.start = 0.28f, .duration = 0.6f, .freq = midiToHz(note), .amp = 0.08f, .wave = Wave::SoftSquare,
                    .decay = 0.25f});
    }
    return b;
}

Buffer progress() {
    Buffer b;
    addTone(b, {.duration = 0.55f, .freq = 400, .freqEnd = 1200, .amp = 0.4f, .wave = Wave::Triangle, .attack = 0.02f,
                .release = 0.08f, .vibratoHz = 18, .vibratoDepth = 0.02f});
    // Ticks climb from 1800 to 2520 Hz, one every 50 ms. The last ends at 0.475 s, inside the 0.55
    // s sweep, so they do not lengthen the sound.
    for (int i = 0; i < 10; ++i)
        addTone(b, {.start = 0.05f * float(i), .duration = 0.025f, .freq = 1800.0f + 80.0f * float(i), .amp = 0.15f,
                    .decay = 0.008f});
    return b;
}

// The attack of 0.25 s and release of 0.3 s leave just 50 ms of full level, so the band sweep
// swells and fades. Swapping the two noise calls would give them different random samples.
Buffer whoosh(Rng& rng) {
    Buffer b;
    addNoise(b, {.duration = 0.6f, .amp = 1.0f, .cutoff = 300, .cutoffEnd = 3200, .q = 1.3f, .attack = 0.25f,
                 .release = 0.3f}, rng);
    addNoise(b, {.duration = 0.6f, .amp = 0.25f, .mode = FilterMode::Low, .cutoff = 600, .attack = 0.3f,
                 .release = 0.28f}, rng);
    return b;
}

// Variant 4 has no case of its own: like any other number outside 1 to 3 it takes the default
// branch. Pitch tells the variants apart: 1 and 4 glide up, 2 steps up and 3 glides down.
Buffer eat(int variant) {
    Buffer b;
    switch (variant) {
        case 1:
            addTone(b, {.duration = 0.08f, .freq = 880, .freqEnd = 1320, .amp = 0.6f, .decay = 0.04f});
            addTone(b, {.duration = 0.06f, .freq = 1760, .freqEnd = 2640, .amp = 0.2f, .wave = Wave::Triangle,
                        .decay = 0.03f});
            break;
        case 2:
            addTone(b, {.duration = 0.045f, .freq = 1046, .amp = 0.5f, .wave = Wave::Triangle, .decay = 0.02f});
            // Begins at the moment the first tone ends, which makes two steps instead of a chord.
            addTone(b, {.start = 0.045f, .duration = 0.06f, .freq = 1568, .amp = 0.5f, .wave = Wave::Triangle,
                        .decay = 0.025f});
            break;
        case 3:
            addTone(b, {.duration = 0.09f, .freq = 1319, .freqEnd = 990, .amp = 0.45f, .wave = Wave::SoftSquare,
                        .decay = 0.045f});
            break;
        default:
            addTone(b, {.duration = 0.075f, .freq = 700, .freqEnd = 1800, .amp = 0.6f, .decay = 0.05f});
            // Twice the frequency of the tone above at both ends and equally long, so it stays an
            // octave higher through the whole glide.
            addTone(b, {.duration = 0.075f, .freq = 1400, .freqEnd = 3600, .amp = 0.2f, .decay = 0.03f});
            break;
    }
    return b;
}

Buffer jump(Rng& rng) {
    Buffer b;
    addTone(b, {.duration = 0.22f, .freq = 180, .freqEnd = 720, .amp = 0.5f, .wave = Wave::SoftSquare, .decay = 0.15f});
    addNoise(b, {.duration = 0.14f, .amp = 0.5f, .mode = FilterMode::High, .cutoff = 2500, .decay = 0.05f}, rng);
    return b;
}

Buffer ghost(Rng& rng) {
    Buffer b;
    // Two sines 7 Hz apart beat against each other. Both fall by the same factor, so the beating
    // slows with them, to about 4.4 Hz at the end (0.63 * 7).
    for (float f : {520.0f, 527.0f})
        addTone(b, {.duration = 0.9f, .freq = f, .freqEnd = f * 0.63f, .amp = 0.35f, .attack = 0.1f, .release = 0.35f,
                    .vibratoHz = 6, .vibratoDepth = 0.03f});
    addNoise(b, {.duration = 0.9f, .amp = 0.5f, .cutoff = 1200, .cutoffEnd = 700, .q = 4, .attack = 0.15f,
                 .release = 0.4f}, rng);
    return b;
}

Buffer growth() {
    Buffer b;
    // Each sweep climbs one octave: 300 to 600, 400 to 800, then 500 to 1000 Hz. They start 0.1 s
    // apart and last 0.14 s, so each release of 40 ms lies under the next sweep's start.
    for (int i = 0; i < 3; ++i) {
        float f = 300.0f + 100.0f * float(i);
        addTone(b, {.start = 0.1f * float(i), .duration = 0.14f, .freq = f, .freqEnd = f * 2.0f, .amp = 0.5f,
                    .release = 0.04f, .vibratoHz = 12, .vibratoDepth = 0.03f});
    }
    addTone(b, {.start = 0.32f, .duration = 0.22f, .freq = 1000, .freqEnd = 1500, .amp = 0.25f, .wave = Wave::Triangle,
                .decay = 0.08f});
    return b;
}

// The falling low tone gives the body; the noise burst and the 20 ms click sharpen its first
// moment.
Buffer kill(Rng& rng) {
    Buffer b;
    addTone(b, {.duration = 0.26f, .freq = 160, .freqEnd = 50, .amp = 1.0f, .decay = 0.08f});
    addNoise(b, {.duration = 0.12f, .amp = 0.7f, .mode = FilterMode::Low, .cutoff = 2200, .decay = 0.04f}, rng);
    addTone(b, {.duration = 0.02f, .freq = 1200, .amp = 0.25f, .wave = Wave::Triangle, .release = 0.01f});
    return b;
}

// Kill callout n: the first n notes of the scale, a semitone higher for every kill, then a
// sung "yeah" that rises with the count, so each number has its own length and height.
Buffer killCallout(int n, Rng& rng) {
    // n must lie in 1 to kCallouts, since the loop below reads kPentatonic up to index n - 1.
    Buffer b;
    // Longer callouts use tighter steps: nine notes take 0.45 s rather than the 0.585 s they would
    // need at the wider spacing.
    const float step = n <= 5 ? 0.065f : 0.05f;
    const float transpose = float(n - 1);
    for (int k = 0; k < n; ++k)
        addTone(b, {.start = step * float(k), .duration = 0.12f, .freq = midiToHz(kPentatonic[size_t(k)] + transpose),
                    .amp = 0.35f, .wave = Wave::SoftSquare, .decay = 0.06f});
    // The voice waits for the last step plus 20 ms. For n = 1 it starts at 0.085 s and 188 Hz; for
    // n = 9 at 0.47 s and 332 Hz, gliding up to about 432 Hz.
    float voiceStart = step * float(n) + 0.02f;
    float pitch = 170.0f + 18.0f * float(n);
    addSyllable(b, {.start = voiceStart, .duration = 0.28f, .pitch = pitch, .pitchEnd = pitch * 1.3f, .vowel = 'e',
                    .vowelEnd = 'a', .amp = 0.9f}, rng);
    // From the fifth callout on, bright noise joins the voice, growing from 0.12 at n = 5 to 0.6
    // at n = 9. Smaller n must skip it, as the factor n - 4 would be zero or negative.
    if (n >= 5)
        addNoise(b, {.start = voiceStart, .duration = 0.3f, .amp = 0.12f * float(n - 4), .mode = FilterMode::High,
                     .cutoff = 6000, .decay = 0.1f}, rng);
    return b;
}

Buffer death(Rng& rng) {
    Buffer b;
    // Both tones share duration, decay and release, so they sink as one; the noise ends earlier,
    // at 0.6 s.
    addTone(b, {.duration = 0.95f, .freq = 200, .freqEnd = 50, .amp = 0.45f, .wave = Wave::SoftSquare, .release = 0.2f,
                .decay = 0.5f});
    addTone(b, {.duration = 0.95f, .freq = 110, .freqEnd = 40, .amp = 0.6f, .release = 0.2f, .decay = 0.5f});
    addNoise(b, {.duration = 0.6f, .amp = 0.8f, .mode = FilterMode::Low, .cutoff = 400, .decay = 0.3f}, rng);
    return b;
}

// The sad trombone: four sung "wah"s sinking by semitones.
Buffer lose(Rng& rng) {
    Buffer b;
    const float notes[] = {55, 54, 53, 52};
    float t = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // The first three last 0.26 s with a 20 ms gap, giving starts at 0, 0.28, 0.56 and 0.84 s.
        // The last is held for 0.65 s and sags by 0.6 of a semitone; a pitchEnd of 0 keeps the
        // others level.
        float d = i == 3 ? 0.65f : 0.26f;
        addSyllable(b, {.start = t, .duration = d, .pitch = midiToHz(notes[i]),
                        .pitchEnd = i == 3 ? midiToHz(notes[i] - 0.6f) : 0.0f, .vowel = 'u', .vowelEnd = 'a',
                        .amp = 0.8f}, rng);
        t += d + 0.02f;
    }
    return b;
}

Buffer youLose(Rng& rng) {
    Buffer b;
    addSyllable(b, {.duration = 0.22f, .pitch = 260, .pitchEnd = 240, .vowel = 'i', .vowelEnd = 'u', .amp = 0.9f}, rng);
    addSyllable(b, {.start = 0.24f, .duration = 0.42f, .pitch = 220, .pitchEnd = 150, .vowel = 'u', .vowelEnd = 'o',
                    .amp = 0.9f}, rng);
    // A quiet minor third under the voice, starting just before the second syllable and ending
    // after it, at 0.75 s.
    for (float note : {57.0f, 60.0f})
        addTone(b, {.start = 0.2f, .duration = 0.55f, .freq = midiToHz(note), .amp = 0.12f, .wave = Wave::Triangle,
                    .attack = 0.05f, .release = 0.25f});
    return b;
}

Buffer youWin(Rng& rng) {
    Buffer b;
    addSyllable(b, {.duration = 0.2f, .pitch = 260, .pitchEnd = 285, .vowel = 'i', .vowelEnd = 'u', .amp = 0.9f}, rng);
    // Rises from 300 to 420 Hz, and the major chord below enters 30 ms later. Falling pitch and a
    // minor third make youLose its counterpart.
    addSyllable(b, {.start = 0.22f, .duration = 0.38f, .pitch = 300, .pitchEnd = 420, .vowel = 'u', .vowelEnd = 'i',
                    .amp = 0.9f}, rng);
    for (float note : {72.0f, 76.0f, 79.0f})
        addTone(b, {.start = 0.25f, .duration = 0.6f, .freq = midiToHz(note), .amp = 0.15f, .wave = Wave::Triangle,
                    .decay = 0.35f});
    return b;
}

Buffer firework(Rng& rng) {
    Buffer b;
    addTone(b, {.duration = 0.45f, .freq = 800, .freqEnd = 2400, .amp = 0.2f, .attack = 0.05f, .release = 0.05f});
    addNoise(b, {.duration = 0.45f, .amp = 0.15f, .mode = FilterMode::High, .cutoff = 4000, .attack = 0.05f,
                 .release = 0.05f}, rng);
    // The burst comes 50 ms after the whistle stops. Its low-pass closes from 3000 to 600 Hz, so
    // it grows duller as it decays.
    addNoise(b, {.start = 0.5f, .duration = 0.55f, .amp = 1.0f, .mode = FilterMode::Low, .cutoff = 3000,
                 .cutoffEnd = 600, .decay = 0.13f}, rng);
    addTone(b, {.start = 0.5f, .duration = 0.3f, .freq = 90, .freqEnd = 40, .amp = 0.8f, .decay = 0.1f});
    for (int i = 0; i < 40; ++i) {
        // Drawn before the other values. Braced initializers are evaluated in the order written,
        // so the sequence of draws is fixed and the crackle repeats exactly for the same seed.
        float start = rng.range(0.6f, 1.65f);
        addNoise(b, {.start = start, .duration = rng.range(0.008f, 0.02f), .amp = rng.range(0.2f, 0.5f),
                     .mode = FilterMode::High, .cutoff = rng.range(3000, 7000), .attack = 0.001f,
                     .release = 0.004f}, rng);
    }
    return b;
}

// One row of the sound table. The name is a plain pointer and must outlive the table, which string
// literals do.
struct Recipe {
    const char* name;
    std::function<engine::SoundData()> make;
};

// Seeding from the name gives each sound its own repeatable noise, independent of which sounds
// were made before. Renaming a sound therefore changes its samples.
engine::SoundData sfx(const char* name, const std::function<Buffer(Rng&)>& build) {
    Rng rng(hashName(name));
    return finish(name, build(rng), kPeak, false);
}

const std::vector<Recipe>& recipes() {
    // Built once, on the first call. Rows hold closures, so building the table synthesizes
    // nothing.
    static const std::vector<Recipe> table = [] {
        std::vector<Recipe> t;
        auto add = [&t](const char* name, std::function<Buffer(Rng&)> build) {
            t.push_back({name, [name, build] { return sfx(name, build); }});
        };
        // Added without the helper because it loops: finish must skip the end fades, which would
        // be heard as a dip at the seam.
        t.push_back({"music", [] { return finish("music", composeMenuMusic(), 0.7f, true); }});
        add("button", [](Rng&) { return button(); });
        add("upgrade", [](Rng&) { return upgrade(); });
        add("collect", [](Rng&) { return collect(); });
        add("newLevel", [](Rng&) { return newLevel(); });
        add("progress", [](Rng&) { return progress(); });
        add("whoosh_1", whoosh);
        add("eat_1", [](Rng&) { return eat(1); });
        add("eat_2", [](Rng&) { return eat(2); });
        add("eat_3", [](Rng&) { return eat(3); });
        add("eat_4", [](Rng&) { return eat(4); });
        add("jump", jump);
        add("ghost", ghost);
        add("growth", [](Rng&) { return growth(); });
        add("kill", kill);
        static const char* const kCalloutNames[] = {"kill_1", "kill_2", "kill_3", "kill_4", "kill_5",
                                                "kill_6", "kill_7", "kill_8", "kill_9"};
        static_assert(std::size(kCalloutNames) == kCallouts);
        // n is captured by value, as the recipe runs long after this loop variable is gone.
        for (int n = 1; n <= kCallouts; ++n) add(kCalloutNames[n - 1], [n](Rng& rng) { return killCallout(n, rng); });
        add("death", death);
        add("lose", lose);
        add("you_lose", youLose);
        add("firework", firework);
        add("you_win", youWin);
        return t;
    }();
    return table;
}

}  // namespace

std::vector<std::string> allSoundNames() {
    std::vector<std::string> names;
    for (const Recipe& r : recipes()) names.emplace_back(r.name);
    return names;
}

engine::SoundData synthesize(const std::string& soundName) {
    // A linear search comparing text, not pointers; the first row with the name wins.
    for (const Recipe& r : recipes())
        if (soundName == r.name) return r.make();
    return {};
}

}  // namespace art
