#pragma once
// Panel kinds, layers and close behaviours. The name of a kind is also the resource name of
// its template ("UIPrefabs/" + name) and the name its scene object gets.

#include <optional>
#include <string_view>

enum class PUITYPE60 {
    AgreementPanel60 = 0,
    BoxPanel60 = 1,
    CashExplainPanel60 = 2,
    DebrisExplainPanel60 = 3,
    EmojiPanel60 = 4,
    FiveStarPanel60 = 5,
    GamePanel60 = 6,
    GetUsdPanel60 = 7,
    GuidancePanel60 = 8,
    LoadPanel60 = 9,
    MenuPanel60 = 10,
    OrderDetailsPanel60 = 11,
    RecordPanel60 = 12,
    RewardsPanel60 = 13,
    SettlementPanel60 = 14,
    TitlePanel60 = 15,
    LimitSettlementPanel60 = 16,
    NoRewardSettlementPanel60 = 17,
    GetAllPanel60 = 18,
    SetLevelPanel60 = 19,
    SkinPanel60 = 20,
    GoldPanel60 = 21,
    DemoPanel60 = 22,
    InquriyGetSkinPanel60 = 23,
    DiamondPanel60 = 24,
    FirstGuidancePanel60 = 25,
    GiftPanel60 = 26,
    SelectMainGamePanel60 = 27,
    AwardExplainPanel60 = 28,
};

inline constexpr int kPUITYPE60Count = 29;

// Draw layers; a higher value is the higher layer when the current panel is chosen.
enum class PUILEVELTYPE60 { Hide = 0, Main = 1, Middle = 2, Tip = 3, Pop = 4 };
inline constexpr int kPUILEVELTYPE60Count = 5;

enum class PUIOUTTYPE60 { Destroy = 0, Hide = 1 };

// "GamePanel60" for PUITYPE60::GamePanel60; "" for a value outside the table.
std::string_view PUITYPE60Name(PUITYPE60 type);
std::optional<PUITYPE60> PUITYPE60FromName(std::string_view name);
std::string_view PUILEVELTYPE60Name(PUILEVELTYPE60 layer);
