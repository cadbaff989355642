/*
 * Draws the engine's random numbers from one shared state. seed() expands a 64-bit value into the
 * four state words, and the integer and float draws all go through next(). The same seed gives the
 * same results only for the same sequence of calls: one extra draw shifts all later ones.
 */
#include "engine/time/Random.h"

#include <random>

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

void Random::seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // splitmix() advances x, so even seed 0 fills four different words.
    for (auto& s : s_) s = splitmix(x);
}

void Random::reseed() {
    std::random_device rd;
    seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
}

int Random::range(int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
    // Lemire's multiply-shift with rejection: unbiased.
    std::uint64_t x = next() >> 32;
    std::uint64_t m = x * span;
    std::uint32_t l = static_cast<std::uint32_t>(m);
    // The threshold t is 2^32 mod span, for span 6 it is 4, and products with a low word below it
    // are redrawn. As t is less than span, this first test usually avoids the division.
    if (l < span) {
        const std::uint32_t t = static_cast<std::uint32_t>(-static_cast<std::uint32_t>(span) % span);
        while (l < t) {
            x = next() >> 32;
            m = x * span;
            l = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(low + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
    return static_cast<float>(next() >> 40) / 16777215.f;
}

float Random::range(float low, float high) {
    const float v = low + (high - low) * value();
    // Guard rounding past the upper bound.
    if (low <= high) return v > high ? high : v;
    return v < high ? high : v;
}

}  // namespace eng
