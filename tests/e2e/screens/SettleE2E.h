#pragma once
// What the settlement scenarios share: the shipped levels' own solutions, the stored overrides
// that keep the follow-up screens out of the way, and readers for the driver's answers.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/screens/ScreenSession.h"

namespace settle_e2e {

using e2e::cmd;
using e2e::Json;
using screens_e2e::tap;
using screens_e2e::waitPanel;

inline Json setInt(const char* key, int value) {
    return cmd("setpref", {{"key", key}, {"type", "int"}, {"value", value}});
}
inline Json setFloat(const char* key, float value) {
    return cmd("setpref", {{"key", key}, {"type", "float"}, {"value", value}});
}
inline Json advance(double seconds) {
    return cmd("advance", {{"seconds", seconds}});
}
inline Json find(const std::string& path) {
    return cmd("find", {{"path", path}});
}
inline Json waitPref(const char* key, int value, double timeout) {
    return cmd("wait", {{"until", {{"pref", key}, {"equals", value}}}, {"timeout", timeout}});
}

// The stored solution of a shipped level: from the start cell (the last of "blockIndex")
// back through "blockIndex" to "destIndex".
inline std::vector<int> solution(int level) {
    const auto file = std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map" /
                      ("level" + std::to_string(level) + ".json");
    const Json j = Json::parse(std::ifstream(file), nullptr, false);
    std::vector<int> path;
    if (j.is_discarded()) return path;
    const auto& blocks = j["blockIndex"];
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) path.push_back(it->get<int>());
    path.push_back(j["destIndex"].get<int>());
    return path;
}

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

// Field `key` of a driver answer, null when absent (a const JSON object must not be indexed by a
// key it lacks).
inline Json field(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) ? j[key] : Json();
}
// The first node of a find answer, null when nothing matched.
inline Json firstNode(const Json& findAnswer) {
    const Json nodes = field(findAnswer, "nodes");
    return nodes.is_array() && !nodes.empty() ? nodes[0] : Json();
}

// A stored value from a "prefs" answer, null when absent.
inline Json stored(const Json& prefsAnswer, const char* key) {
    return field(field(field(prefsAnswer, "prefs"), key), "value");
}

inline float money(const Json& prefsAnswer) {
    const Json v = stored(prefsAnswer, "MoneyCount");
    return v.is_number() ? v.get<float>() : 0.f;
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

// Whether the game called `method` on the native layer for ad position `position`.
inline bool nativeAd(const Json& nativeAnswer, const std::string& method, const std::string& position) {
    const Json calls = field(nativeAnswer, "calls");
    if (!calls.is_array()) return false;
    for (const auto& c : calls) {
        const Json args = field(c, "args");
        if (field(c, "method") == method && args.is_array() && !args.empty() && args[0] == position)
            return true;
    }
    return false;
}

}  // namespace settle_e2e
