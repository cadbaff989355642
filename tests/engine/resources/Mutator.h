/*
 * Takes a text by value and damages it with one to four random edits, each at a random position
 * and of one of six kinds. The random engine is kept in the object and moves on with every draw,
 * so the same seed and the same sequence of calls repeat the same damage within one standard
 * library.
 */
#pragma once
// Seeded random damage to valid texts, for the loaders' bad-input tests.

#include <random>
#include <string>

namespace testfuzz {

class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    std::string mutate(std::string s) {
        int edits = 1 + pick(4);
        // An erase or a truncation at 0 can empty the text, and pick needs at least 1, since 0 - 1
        // wraps around.
        for (int i = 0; i < edits && !s.empty(); ++i) {
            std::size_t at = pick(s.size());
            switch (pick(6)) {
                case 0:
                    s[at] = static_cast<char>(pick(256));
                    break;  // any byte
                case 1:
                    s[at] = kJsonish[pick(sizeof kJsonish - 1)];
                    break;  // a plausible one
                case 2:
                    s.erase(at, 1 + pick(8));
                    break;
                case 3:
                    s.insert(at, 1, kJsonish[pick(sizeof kJsonish - 1)]);
                    break;
                case 4:
                    s.resize(at);
                    break;  // truncated file
                case 5:
                    s.insert(at, s.substr(pick(s.size()), 1 + pick(24)));
                    break;  // repeated slice
            }
        }
        return s;
    }

private:
    static constexpr char kJsonish[] = "{}[]\":,0123456789.-eE truefalsnul/#\\";
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

}  // namespace testfuzz
