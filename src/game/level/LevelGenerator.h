#pragma once
// Seeded level generation. Every file number has its own random stream derived from the seed, so
// the levels are drawn side by side and the result is the same on any number of cores. The draws use
// only the mt19937_64 sequence, which the C++ standard fixes, and our own uniform draw, so the
// output is the same with every standard library.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

// The boards one file number may get, drawn from its own random stream: each next() is the next
// board of the stream that meets bandFor(fileNumber), with the stored solution the first covering
// path the solver finds and offsets centring the board.
class LevelStream {
public:
    LevelStream(std::uint64_t seed, int fileNumber);
    // nullopt (with the reason) once the attempt limit is spent.
    std::optional<LevelDataMsg> next(std::string* why = nullptr);

private:
    int fileNumber_;
    Band band_;
    Rng rng_;
    int attempts_ = 0;
    int minSide_ = 0, maxSide_ = 0;
};

// Levels 1..`to` of one seed: the levels from 6 on each take the first board of their stream
// whose shape no earlier level has. The streams are drawn on `threads` threads and the boards
// picked in level order, so the files do not depend on the thread count. Index i holds level i
// (index 0 stays empty); a level with no board holds nullopt and its reason in `whys`.
std::vector<std::optional<LevelDataMsg>> generateLevels(std::uint64_t seed, int to, int threads,
                                                        std::vector<std::string>* whys = nullptr);

// The first board of one level's stream: the level itself unless an earlier level has its shape.
std::optional<LevelDataMsg> generateLevel(std::uint64_t seed, int fileNumber, std::string* why = nullptr);

}  // namespace op::level
