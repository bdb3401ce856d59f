/*
 * Renders the synthesizer's building blocks sample by sample and adds them into a shared float
 * buffer. Each add function turns its times into sample counts, opens a Writer on the buffer, and
 * multiplies an oscillator or filtered noise by an envelope. Phases, levels and filter states
 * advance by one step per sample, so the loops must run in order from the first sample. Sums may
 * exceed 1 while mixing; finish brings them into range when it converts to 16-bit.
 */
#include "art/synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/canvas.h"

namespace art::dsp {

namespace {


// Topology-preserving state-variable filter: stable for any cutoff below Nyquist.
class Svf {
public:
    // The upper clamp keeps tan finite, since at half the sample rate its argument would reach pi
    // / 2. The filter's state is left alone, so the cutoff can move during a sound. Call this
    // before the first process, because the coefficients start at zero.
    void set(float cutoff, float q) {
        float fc = std::clamp(cutoff, 20.0f, kRate * 0.45f);
        float g = std::tan(std::numbers::pi_v<float> * fc / kRate);
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Takes one input sample; ic1_ and ic2_ carry the history to the next call. The three outputs
    // come from the same step, so the caller just reads the one it wants.
    void process(float v0) {
        float v3 = v0 - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low = v2;
        band = v1;
        high = v0 - k_ * v1 - v2;
    }
    float low = 0, band = 0, high = 0;

private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// sin(2 pi phase) for phase in [0, 1): a refined parabola, within about 0.1 % of the real
// thing, and several times cheaper than the library call.
float sinCycle(float phase) {
    float t = phase - 0.5f;  // sin(2 pi phase) = -sin(2 pi t), t in [-0.5, 0.5)
    // At phase 0.25, t is -0.25 and y is -2 + 1 = -1; the refinement then adds 0 and the result is
    // 1.
    float y = 8.0f * t - 16.0f * t * std::abs(t);
    y = 0.225f * (y * std::abs(y) - y) + y;
    return -y;
}

// Phases advance by less than a cycle per sample, so one subtraction wraps them; it keeps the
// float-to-int round trip out of the per-sample dependency chain.
float wrapPhase(float phase) { return phase >= 1.0f ? phase - 1.0f : phase; }

// Rounds off the saw's jump within one sample either side of the wrap, which reduces aliasing. At
// t = 0 it gives -1 and just below 1 it nears 1, so the corrected saw meets at 0 from both sides.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float oscillate(Wave wave, float phase, float dt) {
    switch (wave) {
        case Wave::Sine:
            return sinCycle(phase);
        case Wave::Triangle:
            // Starts at its peak: phase 0 gives 1 and phase 0.5 gives -1. The attack ramp hides
            // that initial step.
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Wave::SoftSquare: {
            // tanh(3 sin) by a rational fit: a rounded square without the harsh harmonics.
            float x = 3.0f * sinCycle(phase);
            float x2 = x * x;
            // At the sine's peak x is 3, and 3 * 36 / 108 is exactly 1; the clamp catches slight
            // overshoot.
            return std::clamp(x * (27.0f + x2) / (27.0f + 9.0f * x2), -1.0f, 1.0f);
        }
        case Wave::Saw:
            return 2.0f * phase - 1.0f - polyBlep(phase, dt);
    }
    return 0.0f;
}

// Attack ramp and end release, branch-free; the exponential decay is applied by the callers
// step by step.
struct Envelope {
    // Divisions are done once here. A zero attack or release becomes a huge slope, so the ramp is
    // complete within a sample.
    Envelope(float duration, float attack, float release)
        : duration(duration), invAttack(attack > 0 ? 1.0f / attack : 1e9f), invRelease(release > 0 ? 1.0f / release : 1e9f) {}
    float at(float t) const {
        return std::min(1.0f, t * invAttack) * std::max(0.0f, std::min(1.0f, (duration - t) * invRelease));
    }
    float duration, invAttack, invRelease;
};

// Factor per sample that lowers the level to 1/e, about 37 %, after decay seconds.
float decayStep(float decay) { return decay > 0 ? std::exp(-1.0f / (decay * kRate)) : 1.0f; }

// Mixes count samples into buf from sample first on: a plain buffer grows to fit, a loop
// wraps round to its start.
class Writer {
public:
    // The buffer grows before its pointer is taken, so it must not be resized while a Writer is in
    // use. A wrapped buffer is never grown and needs its full length beforehand; a start beyond
    // its end is folded back by the modulo.
    Writer(Buffer& buf, size_t first, size_t count, bool wrap) {
        if (!wrap && buf.size() < first + count) buf.resize(first + count, 0.0f);
        data_ = buf.data();
        size_ = buf.size();
        i_ = size_ > 0 ? first % size_ : 0;
    }
    void add(float v) {
        data_[i_] += v;
        if (++i_ == size_) i_ = 0;
    }

private:
    float* data_;
    size_t size_, i_;
};

struct Formants {
    float f[3];
};

// Centre frequencies in Hz of three resonances; 'a' and any unlisted letter take the default.
Formants vowelFormants(char v) {
    switch (v) {
        case 'e': return {{400, 2000, 2600}};
        case 'i': return {{300, 2300, 3000}};
        case 'o': return {{450, 800, 2600}};
        case 'u': return {{330, 700, 2450}};
        default: return {{780, 1200, 2500}};
    }
}

}  // namespace

// Negative times count as 0, which also keeps the conversion to an unsigned type valid. 0.1 s
// gives 4410 samples.
size_t samplesFor(float seconds) { return size_t(std::lround(std::max(seconds, 0.0f) * kRate)); }

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880. Fractions of a note work too.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void addTone(Buffer& buf, const Tone& tone, bool wrap) {
    size_t count = samplesFor(tone.duration);
    if (count == 0) return;
    Writer out(buf, samplesFor(tone.start), count, wrap);
    Envelope env(tone.duration, tone.attack, tone.release);
    float f1 = tone.freqEnd > 0 ? tone.freqEnd : tone.freq;
    // Exponential glide and decay, advanced by one constant factor per sample.
    double glide = std::pow(double(f1) / tone.freq, 1.0 / double(count));
    // Kept in double because rounding errors build up over thousands of multiplications. freq must
    // be above zero, since the glide divides by it.
    double f = tone.freq;
    float fall = decayStep(tone.decay), level = tone.amp;
    float phase = 0.0f, vibratoPhase = 0.0f, vibratoStep = tone.vibratoHz / kRate;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        float fNow = float(f);
        if (tone.vibratoDepth > 0) {
            fNow *= 1.0f + tone.vibratoDepth * sinCycle(vibratoPhase);
            vibratoPhase = wrapPhase(vibratoPhase + vibratoStep);
        }
        float dt = fNow / kRate;
        out.add(oscillate(tone.wave, phase, dt) * level * env.at(t));
        phase = wrapPhase(phase + dt);
        f *= glide;
        level *= fall;
    }
}

void addNoise(Buffer& buf, const Noise& noise, Rng& rng, bool wrap) {
    size_t count = samplesFor(noise.duration);
    if (count == 0) return;
    Writer out(buf, samplesFor(noise.start), count, wrap);
    Envelope env(noise.duration, noise.attack, noise.release);
    float c1 = noise.cutoffEnd > 0 ? noise.cutoffEnd : noise.cutoff;
    float ratio = c1 / noise.cutoff;
    Svf svf;
    svf.set(noise.cutoff, noise.q);
    float fall = decayStep(noise.decay), level = noise.amp;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        // The cutoff moves by equal ratios, not equal steps: a sweep from 300 to 3200 Hz passes
        // about 980 Hz halfway. Updating every 32 samples saves most of the pow and tan calls.
        if (noise.cutoffEnd > 0 && (n & 31) == 0) svf.set(noise.cutoff * std::pow(ratio, t / noise.duration), noise.q);
        svf.process(rng.bipolar());
        float v = noise.mode == FilterMode::Low ? svf.low : noise.mode == FilterMode::High ? svf.high : svf.band;
        out.add(v * level * env.at(t));
        level *= fall;
    }
}

void addSyllable(Buffer& buf, const Syllable& s, Rng& rng) {
    size_t count = samplesFor(s.duration);
    if (count == 0) return;
    Writer out(buf, samplesFor(s.start), count, false);
    Envelope env(s.duration, 0.02f, 0.06f);
    float p1 = s.pitchEnd > 0 ? s.pitchEnd : s.pitch;
    Formants from = vowelFormants(s.vowel), to = vowelFormants(s.vowelEnd ? s.vowelEnd : s.vowel);
    // The band output peaks at a gain of about q, so these weights give 7, 6.6 and 4 for the three
    // formants.
    static constexpr float kGain[3] = {1.0f, 0.55f, 0.25f};
    static constexpr float kQ[3] = {7.0f, 12.0f, 16.0f};
    Svf bands[3];
    const float logRatio = std::log(p1 / s.pitch);
    float phase = 0.0f, vibrato = 0.0f;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        float x = t / s.duration;
        // Refreshed every 16 samples, and at n = 0 so the filters are set before use. The first
        // vowel holds for the first 15 % of the time and the second for the last 15 %.
        if ((n & 15) == 0) {
            float blend = smoothstep(0.15f, 0.85f, x);
            for (int i = 0; i < 3; ++i) bands[i].set(from.f[i] + (to.f[i] - from.f[i]) * blend, kQ[i]);
        }
        float f = s.pitch * std::exp(logRatio * x) * (1.0f + 0.012f * sinCycle(vibrato));
        vibrato = wrapPhase(vibrato + 5.5f / kRate);
        float dt = f / kRate;
        // The saw is rich in harmonics for the formants to pick out; the little noise adds breath.
        float source = oscillate(Wave::Saw, phase, dt) + 0.08f * rng.bipolar();
        phase = wrapPhase(phase + dt);
        float v = 0.0f;
        for (int i = 0; i < 3; ++i) {
            bands[i].process(source);
            v += bands[i].band * kGain[i];
        }
        out.add(v * s.amp * env.at(t));
    }
}

engine::SoundData finish(const char* name, Buffer buf, float peak, bool loop) {
    if (!loop) {
        // A short fade at both ends so no sound starts or stops with a click.
        size_t fadeIn = std::min(buf.size(), samplesFor(0.002f));
        // 441 samples, or the whole buffer if that is shorter. The fades come before the peak is
        // measured, so the scale fits what remains.
        size_t fadeOut = std::min(buf.size(), samplesFor(0.010f));
        for (size_t i = 0; i < fadeIn; ++i) buf[i] *= float(i) / float(fadeIn);
        for (size_t i = 0; i < fadeOut; ++i) buf[buf.size() - 1 - i] *= float(i) / float(fadeOut);
    }
    float maxAbs = 0.0f;
    for (float v : buf) maxAbs = std::max(maxAbs, std::abs(v));
    // A silent or empty buffer gets scale 0 instead of a division by zero.
    float scale = maxAbs > 0 ? peak / maxAbs : 0.0f;
    engine::SoundData out;
    out.name = name;
    out.samples.reserve(buf.size());
    for (float v : buf) {
        float x = std::min(std::max(v * scale, -1.0f), 1.0f) * 32767.0f;
        // The cast cuts towards zero, so half a step away from zero is added first to round to the
        // nearest value.
        out.samples.push_back(int16_t(x < 0 ? x - 0.5f : x + 0.5f));
    }
    return out;
}

}  // namespace art::dsp
