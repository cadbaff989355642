#pragma once
// Seeded level generation. Every file number has its own random stream derived from the seed,
// so one level can be regenerated alone and matches the one made in a full run. The draws use
// only the mt19937_64 sequence, which the C++ standard fixes, and our own uniform draw, so the
// output is the same with every standard library.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "game/level/LevelCurve.h"
#include "game/level/LevelDataMsg.h"

namespace op::level {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [0, n), n > 0 (rejection sampling: no modulo bias, no library distribution).
    std::uint64_t below(std::uint64_t n);
    // Uniform in [lo, hi], both included.
    int between(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo) + 1));
    }
    template <class V>
    void shuffle(V& v) {
        for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(i)]);
    }

private:
    std::mt19937_64 engine_;
};

// The random stream seed of one file number.
std::uint64_t levelSeed(std::uint64_t seed, int fileNumber);

// The seed the shipped files were generated with.
constexpr std::uint64_t kShippedSeed = 20261222;

// Levels past the first ten fall into kClasses classes by the hash of their board (shapeHash),
// and level n takes only boards of class n mod kClasses that no earlier level of its class, and
// none of the first ten, already has. So no two levels share a board (turned or mirrored
// included), and regenerating one level only needs the earlier levels of its class.
constexpr int kClasses = 8;
constexpr int kUnclassed = 10;

// The levels of one seed, each made once and kept for the levels that must avoid it.
class LevelSeries {
public:
    explicit LevelSeries(std::uint64_t seed) : seed_(seed) {}

    // Level file `fileNumber`, built to bandFor(fileNumber): cells carved from a full square on
    // the 6 x 6 id grid, the stored solution the first covering path the solver finds, offsets
    // centring the board. nullptr (with the reason) if no level was found.
    const LevelDataMsg* level(int fileNumber, std::string* why = nullptr);

private:
    std::optional<LevelDataMsg> make(int fileNumber, const std::set<ShapeKey>& taken, std::string* why) const;

    std::uint64_t seed_;
    std::map<int, LevelDataMsg> made_;
};

// One level alone (with the earlier levels of its class made on the way).
std::optional<LevelDataMsg> generateLevel(std::uint64_t seed, int fileNumber, std::string* why = nullptr);

}  // namespace op::level
