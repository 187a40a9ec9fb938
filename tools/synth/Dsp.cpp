/*
 * Generators build a new buffer sample by sample, turning the index into seconds and multiplying a
 * waveform or noise by an envelope; the processing functions then change a buffer in place.
 * Oscillator phase counts cycles, while envelopes, fades and mix positions are in seconds. Layers
 * are summed without any limit, so a mix may pass 1 until Normalize scales it. The only state that
 * outlives a sample sits in a local noise source, filter, phase or ring, so equal arguments give
 * equal samples.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace tt::synth {

size_t SampleCount(double seconds) {
    return seconds <= 0 ? 0 : static_cast<size_t>(std::llround(seconds * kSampleRate));
}

Buffer Silence(double seconds) {
    return Buffer(SampleCount(seconds), 0.f);
}

// The shifts never turn a nonzero state into 0, and the constructor replaces a zero seed, so the
// sequence cannot stick. Dividing by half the 32-bit maximum maps the state to 0..2 before 1 is
// taken off.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

// Takes one step of the same sequence as Next, so adding or reordering calls changes every later
// draw.
double Noise::Range(double lo, double hi) {
    return lo + (hi - lo) * (Next() * 0.5 + 0.5);
}

float Oscillator(Wave wave, double phase) {
    // Floor rather than truncation keeps p in [0, 1) for negative phases too: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * kPi * p));
        case Wave::Triangle:
            // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back; p = 0.75 gives 0.
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Saw:
            return static_cast<float>(2 * p - 1);
        case Wave::Square:
            return p < 0.5 ? 1.f : -1.f;
    }
    return 0.f;
}

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float Decay(double t, double tau) {
    return t < 0 ? 0.f : static_cast<float>(std::exp(-t / tau));
}

float Strike(double t, double attack, double tau) {
    if (t < 0) return 0.f;
    // With an attack of 0 this branch is never taken, so nothing divides by zero and the sound
    // starts at full level.
    if (t < attack) return static_cast<float>(t / attack);
    return Decay(t - attack, tau);
}

float Gate(double t, double attack, double length, double release) {
    if (t < 0) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    if (t < length) return 1.f;
    if (t < length + release) return static_cast<float>(1.0 - (t - length) / release);
    return 0.f;
}

Buffer Sweep(double seconds, Wave wave, double f0, double f1, double glide, double attack, double tau) {
    Buffer b = Silence(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double k = std::min(1.0, t / glide);
        // Equal times give equal pitch ratios: halfway from 1300 to 480 Hz is about 790 Hz. Both
        // ends must be above 0.
        const double f = f0 * std::pow(f1 / f0, k);
        b[i] = Oscillator(wave, phase) * Strike(t, attack, tau);
        // Summing the phase keeps the wave continuous while f moves; computing f * t would bend
        // the pitch wrongly.
        phase += f / kSampleRate;
    }
    return b;
}

Buffer Partials(double seconds, double baseHz, const std::vector<Partial>& partials, double attack) {
    Buffer b = Silence(seconds);
    for (const Partial& p : partials) {
        const double f = baseHz * p.ratio;
        // A partial at or above half the sample rate would fold back as a false lower tone, so it
        // is left out.
        if (f >= kSampleRate / 2.0) continue;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            b[i] += p.gain * static_cast<float>(std::sin(2 * kPi * f * t)) * Strike(t, attack, p.tau);
        }
    }
    return b;
}

Buffer Pluck(double seconds, double hz, uint32_t seed, float damping) {
    Buffer b = Silence(seconds);
    // The period is a whole number of samples, so pitch is approximate: 440 Hz gives 100 samples,
    // which sounds at 441 Hz. At least 2 keeps the two averaged samples distinct.
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kSampleRate / hz)));
    std::vector<float> ring(period);
    Noise n(seed);
    // A softened noise burst makes a rounder, less buzzy string.
    float prev = 0.f;
    for (auto& s : ring) {
        prev = 0.5f * prev + 0.5f * n.Next();
        s = prev;
    }
    const float keep = 0.5f * (0.998f - 0.01f * damping);
    for (size_t i = 0; i < b.size(); ++i) {
        const size_t j = i % period;
        const float out = ring[j];
        // Each lap averages neighbours, which dulls high partials first, and loses a little level:
        // damping 0.4 makes keep 0.497, at most 0.994 per lap.
        ring[j] = keep * (out + ring[(j + 1) % period]);
        b[i] = out;
    }
    FadeEdges(b, 0.001, 0.02);
    return b;
}

Buffer Brass(double seconds, double hz, double hold, double vibratoHz) {
    Buffer b = Silence(seconds);
    StateVariableFilter f(0.9);
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float env = Gate(t, 0.03, hold, 0.12);
        const double vib = t > 0.2 ? 1.0 + 0.006 * std::sin(2 * kPi * vibratoHz * t) : 1.0;
        const float raw = 0.6f * Oscillator(Wave::Saw, phase) + 0.4f * Oscillator(Wave::Saw, phase2);
        // The envelope drives the cutoff from 1.5 to 6.5 times the pitch as well as the level, so
        // louder is also brighter.
        f.Process(raw, std::min(7000.0, hz * (1.5 + 5.0 * env)));
        b[i] = f.low() * env;
        phase += hz * vib / kSampleRate;
        phase2 += hz * 1.003 * vib / kSampleRate;  // a slightly detuned second reed
    }
    return b;
}

Buffer NoiseBurst(double seconds, uint32_t seed, double attack, double tau) {
    Buffer b = Silence(seconds);
    Noise n(seed);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = n.Next() * Strike(static_cast<double>(i) / kSampleRate, attack, tau);
    return b;
}

void StateVariableFilter::Process(float in, double cutoffHz) {
    // Capping the cutoff at a sixth of the rate, 7350 Hz, holds f at 1 or below, since the filter
    // can become unstable at high cutoffs.
    const double f = 2.0 * std::sin(kPi * std::min(cutoffHz, kSampleRate / 6.0) / kSampleRate);
    // The order matters: low takes the previous band, high takes the new low, and band takes the
    // new high.
    low_ += f * band_;
    high_ = in - low_ - damping_ * band_;
    band_ += f * high_;
}

void Filter(Buffer& b, Pass pass, double c0, double c1, double q) {
    StateVariableFilter f(q);
    const double n = b.empty() ? 1.0 : static_cast<double>(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        f.Process(b[i], c0 * std::pow(c1 / c0, static_cast<double>(i) / n));
        b[i] = pass == Pass::Low ? f.low() : pass == Pass::Band ? f.band() : f.high();
    }
}

void MixAt(Buffer& dst, const Buffer& src, double at, float gain, bool wrap) {
    if (dst.empty()) return;
    const size_t start = SampleCount(at);
    for (size_t i = 0; i < src.size(); ++i) {
        // A negative time has already become 0 in SampleCount. The destination never grows.
        size_t j = start + i;
        if (j >= dst.size()) {
            if (!wrap) break;
            j %= dst.size();
        }
        dst[j] += gain * src[i];
    }
}

void Hump(Buffer& b, double power, double skew) {
    const double n = static_cast<double>(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        // A skew below 1 moves the peak earlier: 0.7 puts it about 37% of the way through.
        const double x = std::pow(static_cast<double>(i) / n, skew);
        b[i] *= static_cast<float>(std::pow(std::sin(kPi * x), power));
    }
}

void FadeEdges(Buffer& b, double fadeIn, double fadeOut) {
    const size_t in = std::min(b.size(), SampleCount(fadeIn));
    const size_t out = std::min(b.size(), SampleCount(fadeOut));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Walks back from the end, so the last sample becomes 0. A zero-length fade skips its loop and
    // its division.
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

float Peak(const Buffer& b) {
    float p = 0.f;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void Normalize(Buffer& b, float peak) {
    const float p = Peak(b);
    if (p <= 0.f) return;
    const float k = peak / p;
    for (float& v : b) v *= k;
}

}  // namespace tt::synth
