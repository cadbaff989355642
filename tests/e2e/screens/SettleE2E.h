#pragma once
// What the settlement scenarios share on top of the game client: the stored overrides that keep
// the follow-up screens out of the way, and readers of the settlement screen's figures and of
// the shipped ads configuration.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace e2e {

// The economy on and its balance kept, treasure boxes and the rating prompt off, and the
// settlement layout fixed: "SettleState" 2 is layout 1 (doubling first), anything else layout 2.
inline std::vector<Json> overrides(float settleState) {
    return {setInt("GameCurrencySwitch", 1),
            setInt("GameCurrencyState", 0),
            setInt("FirstGreenGift", 1),
            setInt("BoxSwitch", 1),
            setInt("BoxState", 0),
            setInt("GuidanceScoreSwitch", 1),
            setInt("GuidanceScoreState", 0),
            setInt("SettleSwitch", 0),
            setFloat("SettleState", settleState)};
}

// The figure of a label such as "+1500" or "<size=35>x</size>2.5"; NaN when there is none.
inline float figure(const Json& findAnswer) {
    const Json node = firstNode(findAnswer);
    if (!node.is_object()) return NAN;
    std::string t = node.value("text", "");
    if (const auto tag = t.rfind('>'); tag != std::string::npos) t = t.substr(tag + 1);
    if (!t.empty() && t[0] == '+') t = t.substr(1);
    try {
        return std::stof(t);
    } catch (...) {
        return NAN;
    }
}

// The ad position id of an ad purpose in the shipped ads configuration.
inline std::string adPosition(const char* list, const char* purpose) {
    const auto file =
        std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Config/AdsConfig.json";
    const Json j = Json::parse(std::ifstream(file), nullptr, false);
    if (j.is_discarded()) return "?";
    for (const auto& a : j[list])
        if (a["adsName"] == purpose) return std::to_string(a["adsId"].get<int>());
    return "?";
}

}  // namespace e2e
