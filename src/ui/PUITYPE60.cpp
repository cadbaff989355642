/*
 * Translates panel kinds and layers to names, and kind names back to kinds, using the enum's
 * number as the index into constant tables. Out-of-range values give an empty name, which the
 * manager treats as an unknown kind.
 */
#include "ui/PUITYPE60.h"

#include <array>

namespace {

// Entry i names the kind with value i: GamePanel60 = 6 is the seventh string. A new kind needs the
// same position in both places and a higher count; a table that is too short still compiles and
// leaves empty names at its end.
constexpr std::array<std::string_view, kPUITYPE60Count> kNames = {
    "AgreementPanel60",
    "BoxPanel60",
    "CashExplainPanel60",
    "DebrisExplainPanel60",
    "EmojiPanel60",
    "FiveStarPanel60",
    "GamePanel60",
    "GetUsdPanel60",
    "GuidancePanel60",
    "LoadPanel60",
    "MenuPanel60",
    "OrderDetailsPanel60",
    "RecordPanel60",
    "RewardsPanel60",
    "SettlementPanel60",
    "TitlePanel60",
    "LimitSettlementPanel60",
    "NoRewardSettlementPanel60",
    "GetAllPanel60",
    "SetLevelPanel60",
    "SkinPanel60",
    "GoldPanel60",
    "DemoPanel60",
    "InquriyGetSkinPanel60",
    "DiamondPanel60",
    "FirstGuidancePanel60",
    "GiftPanel60",
    "SelectMainGamePanel60",
    "AwardExplainPanel60",
};

// Tip comes before Pop, as in the enum (3 and 4).
constexpr std::array<std::string_view, kPUILEVELTYPE60Count> kLayers = {"Hide", "Main", "Middle", "Tip",
                                                                        "Pop"};

}  // namespace

std::string_view PUITYPE60Name(PUITYPE60 type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kPUITYPE60Count ? kNames[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<PUITYPE60> PUITYPE60FromName(std::string_view name) {
    for (int i = 0; i < kPUITYPE60Count; ++i)
        if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<PUITYPE60>(i);
    return std::nullopt;
}

std::string_view PUILEVELTYPE60Name(PUILEVELTYPE60 layer) {
    const int i = static_cast<int>(layer);
    return i >= 0 && i < kPUILEVELTYPE60Count ? kLayers[static_cast<std::size_t>(i)] : std::string_view{};
}
