// The JSON mapping behind every data file: text onto typed fields (numbers of each width,
// enums, strings, lists, nested objects, maps, optionals) with a report for what does not fit.
// Whatever the text: no crash, and what was read is written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonMap.h"
#include "engine/log/Log.h"

namespace {

enum class Tone { Low = 0, High = 1 };

struct Cell {
    int id = -1;
    std::vector<float> weights;
    bool operator==(const Cell&) const = default;
    static constexpr auto jsonFields() {
        return std::tuple{eng::json::field("id", &Cell::id), eng::json::field("weights", &Cell::weights)};
    }
};

// The shapes of the game's files: the skin file's lists of counts and timestamps, the order
// list's strings and 64-bit times, the level file's small numbers.
struct Record {
    int level = 0;
    std::int64_t createdMs = 0;
    unsigned char row = 6;
    float ceiling = 499.5f;
    double ratio = 0;
    bool done = false;
    Tone tone = Tone::Low;
    std::string name;
    std::vector<int> cellAllSkin;
    std::vector<float> mlPiecesSkin;
    std::vector<std::vector<std::int64_t>> times;
    std::vector<Cell> cells;
    std::map<std::string, std::vector<std::string>> tags;
    std::optional<Cell> extra;
    bool operator==(const Record&) const = default;
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("level", &Record::level),
                          field("createdMs", &Record::createdMs),
                          field("row", &Record::row),
                          field("ceiling", &Record::ceiling),
                          field("ratio", &Record::ratio),
                          field("done", &Record::done),
                          field("tone", &Record::tone),
                          field("name", &Record::name),
                          field("cellAllSkin", &Record::cellAllSkin),
                          field("mlPiecesSkin", &Record::mlPiecesSkin),
                          field("times", &Record::times),
                          field("cells", &Record::cells),
                          field("tags", &Record::tags),
                          field("extra", &Record::extra)};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (eng::Log::setStderrEnabled(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Record r;
    if (!eng::json::parse(text, r).ok()) return 0;
    Record again;
    if (!eng::json::parse(eng::json::dump(r), again).ok() || !(again == r)) __builtin_trap();
    return 0;
}
