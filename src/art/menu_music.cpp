/*
 * Builds the menu loop by adding tones and noise bursts into a single buffer, bar after bar, from
 * constant chord, melody and arpeggio tables. Each bar's start time follows from its index alone,
 * so the pad, bass, arpeggio, melody and percussion layers don't depend on one another's timing.
 */
#include "art/menu_music.h"

#include <array>

namespace art {

using namespace dsp;

namespace {

constexpr float kBeat = 0.5f;
constexpr int kBars = 8;
constexpr float kBar = 4 * kBeat;

struct Chord {
    float root;  // MIDI note of the bass
    std::array<float, 3> triad;
};

// C, Am, F, G twice; the second time F turns to Dm for a little colour.
constexpr std::array<Chord, kBars> kChords{{
    {48, {60, 64, 67}},
    {45, {57, 60, 64}},
    {41, {57, 60, 65}},
    {43, {55, 59, 62}},
    {48, {60, 64, 67}},
    {45, {57, 60, 64}},
    {38, {57, 62, 65}},
    {43, {55, 59, 62}},
}};

// One note per beat; 0 rests.
constexpr std::array<std::array<float, 4>, kBars> kMelody{{
    {72, 76, 79, 76},
    {76, 72, 69, 72},
    {69, 72, 77, 76},
    {74, 71, 74, 79},
    {79, 76, 72, 76},
    {81, 79, 76, 72},
    {77, 74, 72, 69},
    {71, 74, 67, 0},
}};

// Positions within a chord's triad, so values must stay 0 to 2. Over the first C chord this plays
// 60, 64, 67, 64, 60, 67, 64, 67, raised an octave below.
constexpr std::array<int, 8> kArpeggio{0, 1, 2, 1, 0, 2, 1, 2};

}  // namespace

Buffer composeMenuMusic() {
    Buffer b(samplesFor(kBars * kBar), 0.0f);
    // The fixed seed gives the noise bursts the same random sequence on each run.
    Rng rng(0x4D555349u);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[size_t(bar)];
        float t0 = float(bar) * kBar;

        // Each pad note lasts 2.3 s in a 2 s bar, so neighbouring chords overlap; the last one
        // reaches 16.3 s in a 16 s buffer.
        for (float note : chord.triad)
            addTone(b, {.start = t0, .duration = kBar + 0.3f, .freq = midiToHz(note), .amp = 0.07f,
                        .wave = Wave::Triangle, .attack = 0.25f, .release = 0.45f}, true);

        for (int beat : {0, 2})
            addTone(b, {.start = t0 + float(beat) * kBeat, .duration = 0.45f, .freq = midiToHz(float(chord.root)),
                        .amp = 0.32f, .attack = 0.008f, .decay = 0.3f}, true);
        // A fifth above the root, 0.75 s into the bar, between the root notes at 0 and 1 s.
        addTone(b, {.start = t0 + 1.5f * kBeat, .duration = 0.25f, .freq = midiToHz(chord.root + 7.0f), .amp = 0.18f,
                    .attack = 0.008f, .decay = 0.12f}, true);

        for (int i = 0; i < 8; ++i)
            addTone(b, {.start = t0 + float(i) * kBeat * 0.5f, .duration = 0.3f,
                        .freq = midiToHz(chord.triad[size_t(kArpeggio[size_t(i)])] + 12.0f), .amp = 0.06f,
                        .wave = Wave::SoftSquare, .attack = 0.004f, .decay = 0.09f}, true);

        for (int beat = 0; beat < 4; ++beat) {
            float note = kMelody[size_t(bar)][size_t(beat)];
            if (note <= 0) continue;
            // Testing for beat 3 first keeps beat + 1 inside the row. In the last bar, 67 on beat
            // 2 is held because a rest follows.
            bool longNote = beat == 3 || kMelody[size_t(bar)][size_t(beat + 1)] <= 0;
            addTone(b, {.start = t0 + float(beat) * kBeat, .duration = longNote ? 0.95f : 0.45f, .freq = midiToHz(note),
                        .amp = 0.13f, .wave = Wave::Triangle, .attack = 0.01f, .release = 0.15f, .decay = 0.6f,
                        .vibratoHz = 5.0f, .vibratoDepth = 0.004f}, true);
        }

        addTone(b, {.start = t0, .duration = 0.16f, .freq = 120, .freqEnd = 50, .amp = 0.3f, .decay = 0.05f}, true);
        // Bursts fall between the beats, at 0.25, 0.75, 1.25 and 1.75 s.
        for (int i = 0; i < 4; ++i)
            addNoise(b, {.start = t0 + (float(i) + 0.5f) * kBeat, .duration = 0.05f, .amp = 0.09f,
                         .mode = FilterMode::High, .cutoff = 7000, .attack = 0.001f, .decay = 0.015f}, rng, true);
    }
    return b;
}

}  // namespace art
