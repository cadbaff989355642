/*
 * Holds the panel's decisions as functions of their arguments, without access to preferences or
 * the game. TestPanel65 reads the stored values, passes them in, and writes back or displays the
 * results. An empty optional means that the input was refused and the caller should change
 * nothing.
 */
#include "devtools/TestPanelRules.h"

#include <fmt/format.h>
#include <array>
#include <charconv>
#include <cmath>

namespace devtools {
namespace {

// The ring in order; each entry's successor is the next one, the last wraps to the first.
constexpr std::array<Language, 15> kRing{{
    {"en", "语言状态:英语"},
    {"es", "语言状态:西班牙语"},
    {"pt", "语言状态:葡萄牙语"},
    {"ms", "语言状态:马来语"},
    {"in", "语言状态:印尼语"},
    {"th", "语言状态:泰语"},
    {"ru", "语言状态:俄语"},
    {"vi", "语言状态:越南语"},
    {"fr", "语言状态:法语"},
    {"de", "语言状态:德语"},
    {"ja", "语言状态:日语"},
    {"ko", "语言状态:韩语"},
    {"tr", "语言状态:土耳其"},
    {"ar", "语言状态:阿拉伯"},
    {"fil", "语言状态:菲律宾"},
}};

std::optional<std::size_t> ringIndex(std::string_view code) {
    for (std::size_t i = 0; i < kRing.size(); ++i)
        if (kRing[i].code == code) return i;
    return std::nullopt;
}

// Strips only spaces and tabs at the ends; a space inside, as in "1 2", remains and makes the
// parsers refuse the text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

const char* onOff(bool on) {
    return on ? "开" : "关";
}

}  // namespace

// Alternates 0 and 1. A stray value of 1 or more returns to 0, for example 5 gives 6, which
// exceeds 1.
int nextSwitch(int old) {
    return old + 1 <= 1 ? old + 1 : 0;
}
// Starts from 0 but never returns to it: 0 gives 1, 1 gives 2, and 2 gives 1 again.
int nextAdSwitch(int old) {
    return old + 1 <= 2 ? old + 1 : 1;
}
// The strict comparison keeps the cycle at 1 and 2: from 2 the sum is 3, which is not below 3, so
// the result is 1.
float nextKeyState(float old) {
    return old + 1 < 3 ? old + 1 : 1;
}

std::optional<Language> nextLanguage(std::string_view code) {
    const auto i = ringIndex(code);
    if (!i) return std::nullopt;
    // The remainder wraps the end around: "fil" is at index 14, and 15 % 15 is 0, which gives
    // "en".
    return kRing[(*i + 1) % kRing.size()];
}

std::optional<std::string_view> languageLabel(std::string_view code) {
    const auto i = ringIndex(code);
    if (!i) return std::nullopt;
    return kRing[*i].label;
}

// A switch of 1 selects the local state for the first four groups; any other value selects the
// remote one. The meaning of "on" differs by key: guidance is on for any nonzero state, currency
// for 0, and the box for 1 only.
PanelLabels labelsFor(const PanelValues& v) {
    PanelLabels l;
    if (v.guidanceSwitch == 1) {
        l.guidanceAB = "评分引导AB:断开";
        l.guidanceAdjust = fmt::format("引导评分状态:{}", onOff(v.guidanceState != 0));
    } else {
        l.guidanceAB = "评分引导AB:连接";
        l.guidanceAdjust = fmt::format("评分引导状态:{}", onOff(v.remoteRate));
    }
    if (v.currencySwitch == 1) {
        l.netGainAB = "网赚开关AB:断开";
        l.netGainAdjust = fmt::format("网赚开关状态:{}", onOff(v.currencyState == 0));
    } else {
        l.netGainAB = "网赚开关AB:连接";
        l.netGainAdjust = fmt::format("网赚开关状态:{}", onOff(v.remoteAllowGameFun));
    }
    if (v.boxSwitch == 1) {
        l.boxAB = "宝箱开关AB:断开";
        l.boxAdjust = fmt::format("宝箱开关状态:{}", onOff(v.boxState == 1));
    } else {
        l.boxAB = "宝箱开关AB:连接";
        l.boxAdjust = fmt::format("宝箱开关状态:{}", onOff(v.remoteBoxMode == 1));
    }
    const bool intervalSet = v.boxIntervalSwitch == 1;
    l.boxIntervalAB = intervalSet ? "宝箱间隔AB:断开" : "宝箱间隔AB:连接";
    l.boxIntervalField = fmt::format("宝箱间隔:{}", intervalSet ? v.boxIntervalIndex : v.remoteBoxInterval);
    // This pair has no remote side: the switch chooses between keyOnce and keyState, and in both
    // cases 1 means the key label.
    if (v.keySwitch == 1) {
        l.cashSwitch = "提现流程:连接";
        l.cashState = v.keyOnce == 1 ? "提现流程:钥匙" : "提现流程:广告";
    } else {
        l.cashSwitch = "提现流程:断开";
        l.cashState = v.keyState != 1 ? "提现流程:广告" : "提现流程:钥匙";
    }
    l.adSwitch = fmt::format("广告开关:{}", onOff(v.adSwitch == 1));
    return l;
}

std::string tuningLabel(std::string_view name, bool usesBuiltIn) {
    return fmt::format("{}AB:{}", name, usesBuiltIn ? "连接" : "断开");
}

std::optional<int> parseWhole(std::string_view text) {
    text = trim(text);
    // from_chars does not accept a leading plus, so one is removed first; "+7" gives 7 and "++7"
    // is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses leftovers as in "12a", and ec covers numbers beyond the range of int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<float> parseNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts "inf" and "nan" for floats, so the finite test is what keeps them out of
    // the stored values.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> parseBoxInterval(std::string_view fieldText) {
    // Must stay identical to the text labelsFor puts before the interval, or an edited field would
    // no longer parse. The range is left to the caller: "宝箱间隔:0" gives 0 here.
    constexpr std::string_view prefix = "宝箱间隔:";
    if (fieldText.starts_with(prefix)) fieldText.remove_prefix(prefix.size());
    return parseWhole(fieldText);
}

std::optional<int> jumpIndex(std::string_view entered) {
    const auto level = parseWhole(entered);
    // Checking for at least 1 before subtracting keeps the index from going negative: "1" gives 0,
    // "0" gives nothing.
    if (!level || *level < 1) return std::nullopt;
    return *level - 1;
}

std::string showNumber(float value) {
    // Without a precision, fmt writes the shortest text that reads back as the same float, so 0.1f
    // appears as "0.1".
    return fmt::format("{}", value);
}

}  // namespace devtools
