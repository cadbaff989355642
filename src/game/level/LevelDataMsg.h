#pragma once
// One level file: the cells of the board and the stored solution through them.
//
// Cell ids are y * row + x, x counted from the left, y from the bottom row. The level consists of
// exactly `destIndex` and the cells of `blockIndex`; the stored solution starts at the last entry
// of `blockIndex`, walks `blockIndex` backwards and ends at `destIndex`.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json/JsonMap.h"

struct LevelDataMsg {
    int level = 0;  // file number; informational only
    int col = 6;
    int row = 6;  // also the stride of cell ids
    int destIndex = 0;
    std::vector<int> blockIndex;
    float xOffset = 0;  // board shift in cells, multiples of 0.5
    float yOffset = 0;

    // Editor order: files are written with the keys in exactly this order.
    static constexpr auto jsonFields() {
        using eng::json::field;
        return std::tuple{field("level", &LevelDataMsg::level),
                          field("col", &LevelDataMsg::col),
                          field("row", &LevelDataMsg::row),
                          field("destIndex", &LevelDataMsg::destIndex),
                          field("blockIndex", &LevelDataMsg::blockIndex),
                          field("xOffset", &LevelDataMsg::xOffset),
                          field("yOffset", &LevelDataMsg::yOffset)};
    }

    bool operator==(const LevelDataMsg&) const = default;
};

namespace op::level {

// Reads a level text into `out`; absent keys keep the defaults above.
inline eng::json::ReadReport parseLevel(std::string_view text, LevelDataMsg& out) {
    return eng::json::parse(text, out);
}

// The canonical text of a shipped level file: compact, all seven keys in editor order, one
// trailing newline. Kept stable so regenerated files compare byte for byte.
inline std::string levelText(const LevelDataMsg& msg) {
    return eng::json::dump(msg) + "\n";
}

}  // namespace op::level
