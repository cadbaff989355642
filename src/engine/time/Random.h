#pragma once
// The game's one random source. Seeded once (--seed) so a headless run replays identically;
// the draws do not depend on the standard library's distributions.

#include <cstdint>

namespace eng {

class Random {
public:
    // Uniform integer in [low, high); low when high <= low.
    static int range(int low, int high);
    // Uniform float in [low, high], both bounds included.
    static float range(float low, float high);
    // Uniform float in [0, 1], both bounds included.
    static float value();
    static void seed(std::uint64_t seed);
    // Seeds from the system's entropy source.
    static void reseed();
    // Raw 64 random bits.
    static std::uint64_t next();

private:
    static inline std::uint64_t s_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                         0x2545F4914F6CDD1Dull};
};

}  // namespace eng
