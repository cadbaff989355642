/*
 * Builds the pair of draw functions the economy calls, either over a private Mersenne Twister or
 * over the engine's shared random source.
 */
#include "economy/EconomyRandom.h"

#include <memory>
#include <random>

#include "engine/time/Random.h"

EconomyRandom EconomyRandom::Seeded(std::uint32_t seed) {
    // Both lambdas share this generator, so integer and real draws, also through copies of the
    // result, advance one sequence.
    auto gen = std::make_shared<std::mt19937>(seed);
    EconomyRandom r;
    r.range = [gen](int min, int maxExclusive) {
        // The distribution requires min <= max, so an empty range returns before it is built and
        // consumes no number.
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(*gen);
    };
    r.value = [gen](float min, float maxInclusive) {
        if (maxInclusive <= min) return min;
        // 24 random bits over [0, 1] inclusive of both ends.
        float t = static_cast<float>((*gen)() >> 8) / static_cast<float>((1u << 24) - 1);
        return min + t * (maxInclusive - min);
    };
    return r;
}

EconomyRandom EconomyRandom::Game() {
    EconomyRandom r;
    r.range = [](int min, int maxExclusive) { return eng::Random::range(min, maxExclusive); };
    r.value = [](float min, float maxInclusive) { return eng::Random::range(min, maxInclusive); };
    return r;
}
