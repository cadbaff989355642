// Damaged JSON must be reported, never crash, and never leave a field half-written.

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/json/JsonMap.h"

namespace {

enum class Tone { Low = 0, High = 1 };

// A nested record with its own field list, used below directly, in a vector and in an optional.
struct Cell {
    int id = -1;
    std::vector<float> weights;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("id", &Cell::id), eng::json::field("weights", &Cell::weights)};
    }
};

// The fields mix integer widths, an enum, text, containers, nested records and an optional, so
// damage can land in many kinds of value.
struct Level {
    int level = 0;
    std::int64_t createdMs = 0;
    unsigned char row = 6;
    float xOffset = 0;
    bool done = false;
    Tone tone = Tone::Low;
    std::string name = "x";
    std::vector<int> blockIndex;
    std::vector<Cell> cells;
    std::map<std::string, std::vector<std::string>> tags;
    std::optional<Cell> extra;
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("level", &Level::level), field("createdMs", &Level::createdMs),
                          field("row", &Level::row),     field("xOffset", &Level::xOffset),
                          field("done", &Level::done),   field("tone", &Level::tone),
                          field("name", &Level::name),   field("blockIndex", &Level::blockIndex),
                          field("cells", &Level::cells), field("tags", &Level::tags),
                          field("extra", &Level::extra)};
    }
};

// Takes one valid text, damages copies of it at random and parses each. A failure must carry an
// error text, and a success must survive being written and read again.
TEST(JsonFuzz, DamagedRecordsAreReportedNotFatal) {
    Level valid;
    valid.level = 12;
    valid.createdMs = 1700000000123;
    valid.xOffset = -0.5f;
    valid.tone = Tone::High;
    valid.name = "Ünïcode ✓";
    valid.blockIndex = {7, 8, 2};
    valid.cells = {Cell{1, {0.5f, 2}}, Cell{2, {}}};
    valid.tags = {{"a", {"x", "y"}}};
    valid.extra = Cell{3, {1}};
    const std::string text = eng::json::dump(valid, 1);

    // The fixed seed repeats the same damage on each run with one standard library. The
    // distribution's algorithm is not standardized, so another library may give other edits.
    std::mt19937 rng(4242);
    // Returns an index from 0 to n - 1. n must not be 0, since n - 1 would wrap around.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const char alphabet[] = "{}[]\":,0123456789.-eE truefalsnul\\";
    int parsed = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string s = text;
        // One to three edits per text. The check for an empty string protects pick(s.size()) after
        // an edit has removed everything.
        for (int e = 0, n = 1 + static_cast<int>(pick(3)); e < n && !s.empty(); ++e) {
            std::size_t at = pick(s.size());
            switch (pick(4)) {
                case 0:
                    // Any byte value can appear, including zero and bytes that break UTF-8.
                    s[at] = static_cast<char>(pick(256));
                    break;
                case 1:
                    // The - 1 leaves out the string's terminating zero.
                    s[at] = alphabet[pick(sizeof alphabet - 1)];
                    break;
                case 2:
                    // A count that runs past the end is cut off there by erase.
                    s.erase(at, 1 + pick(6));
                    break;
                case 3:
                    s.resize(at);
                    break;
            }
        }
        Level out;
        auto r = eng::json::parse(s, out);
        if (!r.ok()) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        ++parsed;
        // Whatever was read writes back as valid JSON of the same shape.
        Level again;
        EXPECT_TRUE(eng::json::parse(eng::json::dump(out), again).ok());
    }
    // Some damage leaves valid JSON, such as a changed digit. This lower bound keeps the
    // write-and-read check above from passing merely because nothing parsed.
    EXPECT_GT(parsed, 200);
}

}  // namespace
