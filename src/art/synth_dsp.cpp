#include "art/synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/canvas.h"

namespace art::dsp {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Topology-preserving state-variable filter: stable for any cutoff below Nyquist.
class Svf {
public:
    void set(float cutoff, float q) {
        float fc = std::clamp(cutoff, 20.0f, kRate * 0.45f);
        float g = std::tan(std::numbers::pi_v<float> * fc / kRate);
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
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
            return std::sin(kTau * phase);
        case Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case Wave::SoftSquare: {
            // tanh(3 sin) by a rational fit: a rounded square without the harsh harmonics.
            float x = 3.0f * std::sin(kTau * phase);
            float x2 = x * x;
            return std::clamp(x * (27.0f + x2) / (27.0f + 9.0f * x2), -1.0f, 1.0f);
        }
        case Wave::Saw:
            return 2.0f * phase - 1.0f - polyBlep(phase, dt);
    }
    return 0.0f;
}

// Attack ramp and end release; the exponential decay is applied by the callers step by step.
float envelope(float t, float duration, float attack, float release) {
    float e = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    if (release > 0) e *= std::clamp((duration - t) / release, 0.0f, 1.0f);
    return e;
}

float decayStep(float decay) { return decay > 0 ? std::exp(-1.0f / (decay * kRate)) : 1.0f; }

// Writes into buf at sample i, growing it (plain) or wrapping round (loop).
void put(Buffer& buf, size_t i, float v, bool wrap) {
    if (wrap) {
        buf[i % buf.size()] += v;
        return;
    }
    if (i >= buf.size()) buf.resize(i + 1, 0.0f);
    buf[i] += v;
}

struct Formants {
    float f[3];
};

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

size_t samplesFor(float seconds) { return size_t(std::lround(std::max(seconds, 0.0f) * kRate)); }

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void addTone(Buffer& buf, const Tone& tone, bool wrap) {
    size_t first = samplesFor(tone.start);
    size_t count = samplesFor(tone.duration);
    float f1 = tone.freqEnd > 0 ? tone.freqEnd : tone.freq;
    // Exponential glide and decay, advanced by one constant factor per sample.
    double glide = count > 0 ? std::pow(double(f1) / tone.freq, 1.0 / double(count)) : 1.0;
    double f = tone.freq;
    float fall = decayStep(tone.decay), level = 1.0f;
    double phase = 0.0;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        float fNow = float(f);
        if (tone.vibratoDepth > 0) fNow *= 1.0f + tone.vibratoDepth * std::sin(kTau * tone.vibratoHz * t);
        float dt = fNow / kRate;
        float v = oscillate(tone.wave, float(phase), dt);
        put(buf, first + n, v * tone.amp * level * envelope(t, tone.duration, tone.attack, tone.release), wrap);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        f *= glide;
        level *= fall;
    }
}

void addNoise(Buffer& buf, const Noise& noise, Rng& rng, bool wrap) {
    size_t first = samplesFor(noise.start);
    size_t count = samplesFor(noise.duration);
    float c1 = noise.cutoffEnd > 0 ? noise.cutoffEnd : noise.cutoff;
    float ratio = c1 / noise.cutoff;
    Svf svf;
    svf.set(noise.cutoff, noise.q);
    float fall = decayStep(noise.decay), level = 1.0f;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        if (noise.cutoffEnd > 0 && (n & 31) == 0) svf.set(noise.cutoff * std::pow(ratio, t / noise.duration), noise.q);
        svf.process(rng.bipolar());
        float v = noise.mode == FilterMode::Low ? svf.low : noise.mode == FilterMode::High ? svf.high : svf.band;
        put(buf, first + n, v * noise.amp * level * envelope(t, noise.duration, noise.attack, noise.release), wrap);
        level *= fall;
    }
}

void addSyllable(Buffer& buf, const Syllable& s, Rng& rng) {
    size_t first = samplesFor(s.start);
    size_t count = samplesFor(s.duration);
    float p1 = s.pitchEnd > 0 ? s.pitchEnd : s.pitch;
    Formants from = vowelFormants(s.vowel), to = vowelFormants(s.vowelEnd ? s.vowelEnd : s.vowel);
    static constexpr float kGain[3] = {1.0f, 0.55f, 0.25f};
    static constexpr float kQ[3] = {7.0f, 12.0f, 16.0f};
    Svf bands[3];
    const float logRatio = std::log(p1 / s.pitch);
    double phase = 0.0;
    for (size_t n = 0; n < count; ++n) {
        float t = float(n) / kRate;
        float x = t / s.duration;
        if ((n & 15) == 0) {
            float blend = smoothstep(0.15f, 0.85f, x);
            for (int i = 0; i < 3; ++i) bands[i].set(from.f[i] + (to.f[i] - from.f[i]) * blend, kQ[i]);
        }
        float f = s.pitch * std::exp(logRatio * x) * (1.0f + 0.012f * std::sin(kTau * 5.5f * t));
        float dt = f / kRate;
        float source = oscillate(Wave::Saw, float(phase), dt) + 0.08f * rng.bipolar();
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        float v = 0.0f;
        for (int i = 0; i < 3; ++i) {
            bands[i].process(source);
            v += bands[i].band * kGain[i];
        }
        put(buf, first + n, v * s.amp * envelope(t, s.duration, 0.02f, 0.06f), false);
    }
}

engine::SoundData finish(const char* name, Buffer buf, float peak, bool loop) {
    if (!loop) {
        // A short fade at both ends so no sound starts or stops with a click.
        size_t fadeIn = std::min(buf.size(), samplesFor(0.002f));
        size_t fadeOut = std::min(buf.size(), samplesFor(0.010f));
        for (size_t i = 0; i < fadeIn; ++i) buf[i] *= float(i) / float(fadeIn);
        for (size_t i = 0; i < fadeOut; ++i) buf[buf.size() - 1 - i] *= float(i) / float(fadeOut);
    }
    float maxAbs = 0.0f;
    for (float v : buf) maxAbs = std::max(maxAbs, std::abs(v));
    float scale = maxAbs > 0 ? peak / maxAbs : 0.0f;
    engine::SoundData out;
    out.name = name;
    out.samples.reserve(buf.size());
    for (float v : buf) out.samples.push_back(int16_t(std::lround(std::clamp(v * scale, -1.0f, 1.0f) * 32767.0f)));
    return out;
}

}  // namespace art::dsp
