/*
 * Builds sounds as vectors of doubles and turns them into 16-bit samples only at the end. tone and
 * noise each return a fresh signal shaped by envelopeAt, the filters and softClip rewrite a signal
 * in place, Track sums signals at sample offsets, and toPcm scales the finished mix. Levels may
 * pass 1.0 on the way, since toPcm brings them into range. The Rng given to noise keeps its state
 * between calls, so reordering those calls changes the rendered samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "DetMath.h"

namespace sfx {

// A zero state would stay zero under these shifts, which is why the constructor replaces a zero
// seed.
double Rng::bipolar() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

double envelopeAt(const Env& env, double t) {
    if (t < 0.0 || t >= env.length) return 0.0;
    double a;
    if (env.attack > 0.0 && t < env.attack) {
        a = t / env.attack;
    } else if (t < env.attack + env.hold) {
        a = 1.0;
    } else {
        a = env.decay > 0.0 ? detmath::exp(-(t - env.attack - env.hold) / env.decay) : 1.0;
    }
    const double fade = 0.006;
    const double left = env.length - t;
    // With length 0.3, t = 0.297 leaves 0.003 s and halves the level, so a note whose decay is
    // still audible ends without a jump.
    if (left < fade) a *= left / fade;
    return a;
}

namespace {

// One sample of a band-limited wave at phase `ph` (cycles) and frequency f.
double waveAt(Wave w, double ph, double f, int maxHarmonics) {
    if (w == Wave::Sine) return detmath::sinCycles(ph);
    // Keeps harmonics below 0.45 of the sample rate to prevent aliasing: f = 1000 allows 9, while
    // f = 440 allows 22 and a maxHarmonics of 12 then decides. The fundamental stays however high
    // f is.
    const int limit = std::max(1, std::min(maxHarmonics, static_cast<int>((kRate * 0.45) / f)));
    double sum = 0.0;
    switch (w) {
        case Wave::Saw:
            for (int k = 1; k <= limit; ++k) sum += detmath::sinCycles(ph * k) / k;
            return sum * (2.0 / detmath::kPi) * 0.9;
        case Wave::Square:
            for (int k = 1; k <= limit; k += 2) sum += detmath::sinCycles(ph * k) / k;
            return sum * (4.0 / detmath::kPi) * 0.8;
        case Wave::Triangle:
            for (int k = 1, sign = 1; k <= limit; k += 2, sign = -sign)
                sum += sign * detmath::sinCycles(ph * k) / (static_cast<double>(k) * k);
            return sum * (8.0 / (detmath::kPi * detmath::kPi));
        case Wave::Sine:
            break;
    }
    return 0.0;
}

}  // namespace

Signal tone(const Tone& t) {
    const auto n = static_cast<size_t>(std::lround(t.env.length * kRate));
    Signal out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        double semis = t.glide * (time / t.env.length);
        if (t.vibratoHz > 0.0) semis += t.vibratoSemis * detmath::sinCycles(t.vibratoHz * time);
        const double f = t.hz * detmath::exp2(semis / 12.0);
        out[i] = t.amp * envelopeAt(t.env, time) * waveAt(t.wave, phase, f, t.harmonics);
        phase += f / kRate;
        // Dropping whole cycles is inaudible because waveAt multiplies the phase by whole numbers
        // only. Accumulating the phase keeps the wave unbroken while the pitch moves.
        phase -= std::floor(phase);
    }
    return out;
}

Signal noise(Rng& rng, const Env& env, double amp) {
    const auto n = static_cast<size_t>(std::lround(env.length * kRate));
    Signal out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = amp * envelopeAt(env, static_cast<double>(i) / kRate) * rng.bipolar();
    return out;
}

namespace {
double onePoleCoeff(double hz) {
    // Bilinear-free approximation good enough for effects: a = 1 - e^(-2*pi*f/fs).
    return 1.0 - detmath::exp(-2.0 * detmath::kPi * hz / kRate);
}
}  // namespace

void lowpass(Signal& s, double hz) {
    const double a = onePoleCoeff(hz);
    double y = 0.0;
    for (double& x : s) {
        y += a * (x - y);
        x = y;
    }
}

void highpass(Signal& s, double hz) {
    const double a = onePoleCoeff(hz);
    double low = 0.0;
    for (double& x : s) {
        low += a * (x - low);
        x -= low;
    }
}

void lowpassSweep(Signal& s, double fromHz, double toHz) {
    double y = 0.0;
    const double n = static_cast<double>(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The cutoff changes per sample while y carries over, so the sweep has no steps.
        const double hz = fromHz + (toHz - fromHz) * (static_cast<double>(i) / n);
        y += onePoleCoeff(hz) * (s[i] - y);
        s[i] = y;
    }
}

void softClip(Signal& s, double drive) {
    for (double& x : s) {
        const double v = x * drive;
        x = v / (1.0 + std::fabs(v));
    }
}

void Track::add(size_t at, const Signal& s, double gain) {
    const size_t n = data_.size();
    // An empty loop has nowhere to wrap to, and the modulo below would divide by zero.
    if (n == 0 && loop_) return;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t k = at + i;
        if (k >= data_.size()) {
            if (loop_) {
                // In a loop of 1000 samples, k = 1005 lands on 5; a signal longer than the loop
                // overlaps itself.
                k %= n;
            } else {
                data_.resize(k + 1, 0.0);  // one-shot clips grow to hold the last tail
            }
        }
        data_[k] += gain * s[i];
    }
}

void Track::echo(size_t delay, double fb, int taps) {
    // Taps read this copy because add changes data_, and echoes would otherwise be echoed again.
    const Signal dry = data_;
    double g = 1.0;
    for (int k = 1; k <= taps; ++k) {
        g *= fb;
        add(delay * static_cast<size_t>(k), dry, g);
    }
}

Pcm toPcm(const Signal& s, double peak) {
    double maxAbs = 0.0;
    for (double x : s) maxAbs = std::max(maxAbs, std::fabs(x));
    // Silence gets a scale of 0 instead of a division by zero. With peak 0.8 and maxAbs 2.0 the
    // scale is 13106.8, so the loudest sample becomes 26214.
    const double scale = maxAbs > 0.0 ? peak * 32767.0 / maxAbs : 0.0;
    Pcm pcm;
    pcm.sampleRate = kRate;
    pcm.samples.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const double v = std::clamp(s[i] * scale, -32767.0, 32767.0);
        pcm.samples[i] = static_cast<int16_t>(std::lround(v));
    }
    return pcm;
}

}  // namespace sfx
