#pragma once
// The random draws of the economy, replaceable so that headless runs can seed them and tests can
// script them. The defaults use one seeded generator.

#include <cstdint>
#include <functional>

struct EconomyRandom {
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    std::function<int(int min, int maxExclusive)> range;
    // Uniform real number in [min, maxInclusive].
    std::function<float(float min, float maxInclusive)> value;

    static EconomyRandom Seeded(std::uint32_t seed);
    // The game's one random source (seeded once per run, so headless runs replay).
    static EconomyRandom Game();
};
