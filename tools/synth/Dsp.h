#pragma once
// The synthesiser's building blocks: buffers of float samples at one rate, oscillators, envelopes,
// filters and a seeded noise source. Everything is plain arithmetic, so a given recipe always
// renders the same samples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tt::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

/// Samples in `seconds` (rounded to the nearest sample).
size_t SampleCount(double seconds);
Buffer Silence(double seconds);

/// Seeded white noise in [-1, 1] (xorshift32; no library distribution, so every platform agrees).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();
    /// Uniform in [lo, hi].
    double Range(double lo, double hi);

private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square };
/// One period of `wave` at `phase` cycles (any real number).
float Oscillator(Wave wave, double phase);

/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

/// exp(-t / tau).
float Decay(double t, double tau);
/// Linear attack over `attack`, then exp decay with `tau`.
float Strike(double t, double attack, double tau);
/// Attack, hold at 1 until `length`, then release, all linear; 0 before 0.
float Gate(double t, double attack, double length, double release);

/// A tone whose pitch glides exponentially from f0 to f1 over `glide` seconds, shaped by Strike.
Buffer Sweep(double seconds, Wave wave, double f0, double f1, double glide, double attack, double tau);
/// Inharmonic partials (ratio, gain, tau each) above `baseHz`, all struck at once.
struct Partial {
    double ratio;
    float gain;
    double tau;
};
Buffer Partials(double seconds, double baseHz, const std::vector<Partial>& partials, double attack = 0.002);
/// A plucked string (Karplus-Strong) at `hz`; `damping` 0..1 shortens the ring.
Buffer Pluck(double seconds, double hz, uint32_t seed, float damping = 0.5f);
/// A brass-like note: a saw through a low-pass that opens with the envelope; vibrato after 0.2 s.
Buffer Brass(double seconds, double hz, double hold, double vibratoHz = 5.5);
/// Noise struck with `tau`.
Buffer NoiseBurst(double seconds, uint32_t seed, double attack, double tau);

/// Chamberlin state-variable filter whose cutoff may change every sample.
class StateVariableFilter {
public:
    explicit StateVariableFilter(double q = 0.7) : damping_(1.0 / q) {}
    /// Feeds one sample; afterwards low(), band() and high() hold the outputs.
    void Process(float in, double cutoffHz);
    float low() const { return static_cast<float>(low_); }
    float band() const { return static_cast<float>(band_); }
    float high() const { return static_cast<float>(high_); }

private:
    double damping_;
    double low_ = 0, band_ = 0, high_ = 0;
};

enum class Pass { Low, Band, High };
/// Filters `b` in place with a cutoff gliding exponentially from c0 to c1 over the buffer.
void Filter(Buffer& b, Pass pass, double c0, double c1, double q = 0.7);

/// Adds `src` × gain into `dst` starting at `at` seconds; samples past the end are dropped, or
/// with `wrap` added at the start (so the tails of a loop's last notes sound in its first bar).
void MixAt(Buffer& dst, const Buffer& src, double at, float gain, bool wrap = false);
/// Multiplies by a smooth rise over the whole buffer shape: sin(pi * t / T)^power.
void Hump(Buffer& b, double power, double skew = 1.0);
/// Short linear fades so a clip never starts or stops with a step.
void FadeEdges(Buffer& b, double fadeIn, double fadeOut);
/// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void Normalize(Buffer& b, float peak);
float Peak(const Buffer& b);

}  // namespace tt::synth
