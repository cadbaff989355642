#pragma once
// Loop arithmetic of a tween's timeline: which loop a time falls in, how many loops a time has
// finished, and which spans of a sequence's own time a step plays through. Pure functions of
// the numbers, shared by the tween runner and its tests.

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::tween::detail {

// More loops than this in one step only replay the last two (a tiny loop and a huge step).
inline constexpr int kMaxLoopsPerStep = 64;

struct LoopClock {
    double delay = 0;
    double length = 0;  // one loop; 0 for callbacks and intervals
    int loops = 1;      // < 0: forever

    double total() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : delay + length * loops;
    }

    // Loop index and time into that loop at `x` (x >= delay). Past the end (or for a zero
    // length) it is the end of the last loop.
    void at(double x, int& k, double& local) const {
        x -= delay;
        if (length <= 0) {
            k = loops < 0 ? 0 : std::max(loops - 1, 0);
            local = length;
            return;
        }
        if (loops >= 0 && x >= length * loops) {
            k = loops - 1;
            local = length;
            return;
        }
        k = static_cast<int>(std::floor(x / length));
        local = x - k * length;
    }

    // Loops finished at `x`.
    long long completed(double x) const {
        if (x < delay) return 0;
        if (length <= 0) return loops < 0 ? 0 : loops;
        if (loops >= 0 && x - delay >= length * loops) return loops;
        return static_cast<long long>(std::floor((x - delay) / length));
    }
};

// Plays a sequence's timeline from `prev` to `cur` (both on the sequence's clock, cur >= delay)
// as spans of time inside one loop: play(from, to, callbacks), where -1 means "before the
// start". Odd loops of a yoyo run backwards. Every loop crossed is played to its end and the
// next one from its start (a restart first rewinds); play returns false once the sequence was
// ended by what it ran, and nothing more is played then.
template <class Play>
void playLoops(const LoopClock& c, bool yoyo, double prev, double cur, bool callbacks, Play&& play) {
    const double D = c.length;
    const double total = c.total();
    auto dir = [&](int k, double local) { return yoyo && (k & 1) ? D - local : local; };
    int kB;
    double lB;
    c.at(std::min(cur, total), kB, lB);
    int kA = -1;
    double lA = 0;
    if (prev >= c.delay) c.at(std::min(prev, total), kA, lA);
    if (cur < prev) {
        play(dir(kA, lA), dir(kB, lB), false);  // played backwards
        return;
    }
    if (kA == kB) {
        play(dir(kA, lA), dir(kB, lB), callbacks);
        return;
    }
    bool alive = true;
    if (kA >= 0) alive = play(dir(kA, lA), dir(kA, D), callbacks);
    int k = kA + 1;
    if (kB - k > kMaxLoopsPerStep) k = kB - 1;
    for (; k <= kB && alive; ++k) {
        const double endLocal = k == kB ? lB : D;
        if (k == 0) {
            alive = play(-1.0, endLocal, callbacks);
        } else if (yoyo) {
            // Turn around where the previous loop ended.
            alive = (k & 1) ? play(D, D - endLocal, false) : play(0.0, endLocal, callbacks);
        } else {
            if (!play(D, -1.0, false)) return;  // rewind to the start
            alive = play(-1.0, endLocal, callbacks);
        }
    }
}

}  // namespace eng::tween::detail
