#pragma once
// A tiny deterministic synthesizer: band-limited oscillators with pitch glides,
// attack/decay envelopes, seeded noise, one-pole filters and a mixing track that can
// wrap around its end (for music that loops without a seam).
#include <cmath>
#include <cstdint>
#include <vector>

#include "Wav.h"

namespace sfx {

inline constexpr int kRate = 22050;

using Signal = std::vector<double>;

// xorshift32: the same noise on every machine.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double bipolar();  // [-1, 1)
private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw };

struct Env {
    double attack = 0.004;  // linear rise, seconds
    double hold = 0.0;      // full level after the attack
    double decay = 0.15;    // time constant of the exponential fall
    double length = 0.3;    // total; the last 6 ms fade linearly to silence
};

struct Tone {
    Wave wave = Wave::Sine;
    double hz = 440.0;
    double glide = 0.0;  // semitones over the note's length (exponential sweep)
    double amp = 1.0;
    Env env;
    double vibratoHz = 0.0;
    double vibratoSemis = 0.0;
    int harmonics = 12;  // upper limit for the band-limited waves
};

double envelopeAt(const Env& env, double t);
Signal tone(const Tone& t);
Signal noise(Rng& rng, const Env& env, double amp);
void lowpass(Signal& s, double hz);
void highpass(Signal& s, double hz);
// Linear cutoff sweep of a one-pole low-pass, for whooshes.
void lowpassSweep(Signal& s, double fromHz, double toHz);
void softClip(Signal& s, double drive);

// A mixing bus. A one-shot track grows to hold whatever is added past its end, so
// no tail is cut off with a click. A looping track keeps its length and wraps what
// runs past the end back to its start, so note tails and echoes cross the seam the
// way they would if the loop really played twice.
class Track {
public:
    Track(size_t samples, bool loop) : data_(samples, 0.0), loop_(loop) {}
    static Track seconds(double s) { return Track(static_cast<size_t>(std::lround(s * kRate)), false); }
    void add(size_t at, const Signal& s, double gain = 1.0);
    void addAt(double seconds, const Signal& s, double gain = 1.0) {
        add(static_cast<size_t>(std::lround(seconds * kRate)), s, gain);
    }
    // Copies of the whole track delayed by k*delay, k = 1..taps, each fb^k as loud.
    void echo(size_t delay, double fb, int taps);
    const Signal& data() const { return data_; }
    Signal& data() { return data_; }

private:
    Signal data_;
    bool loop_;
};

// Scales the signal so its loudest sample reaches `peak` (of full scale) and quantizes.
Pcm toPcm(const Signal& s, double peak);

}  // namespace sfx
