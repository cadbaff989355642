#pragma once
// The developer panel's rules as plain functions: how its toggles step a stored value, the
// language ring, what every button says for the stored and remote values, and how an entry is
// read. Nothing here touches the preference store.

#include <optional>
#include <string>
#include <string_view>

namespace devtools {

// A two-state switch: old + 1 while that is at most 1, else 0.
int nextSwitch(int old);
// "ADSwitch": 1 (ads on) and 2 (off) take turns.
int nextAdSwitch(int old);
// "KeyState" while the withdrawal flow is overridden: old + 1 while below 3, else 1.
float nextKeyState(float old);

struct Language {
    std::string_view code;
    std::string_view label;  // "语言状态:" + the language's Chinese name
};
// The language after `code` in the ring, or none for a code outside it.
std::optional<Language> nextLanguage(std::string_view code);
// The label of `code` itself, or none for a code outside the ring.
std::optional<std::string_view> languageLabel(std::string_view code);

// Everything a button's label depends on.
struct PanelValues {
    int guidanceSwitch = 0, guidanceState = 1;
    bool remoteRate = false;
    int currencySwitch = 0, currencyState = 0;
    bool remoteAllowGameFun = false;
    int boxSwitch = 0, boxState = 1, remoteBoxMode = 1;
    int boxIntervalSwitch = 0, boxIntervalIndex = 3, remoteBoxInterval = 3;
    int keySwitch = 1;
    float keyState = 1;
    int keyOnce = 0;  // the withdrawal flow fixed for this install, 1 = keys
    int adSwitch = 1;
};

struct PanelLabels {
    std::string guidanceAB, guidanceAdjust;
    std::string netGainAB, netGainAdjust;
    std::string boxAB, boxAdjust;
    std::string boxIntervalAB, boxIntervalField;
    std::string cashSwitch, cashState;
    std::string adSwitch;
};
PanelLabels labelsFor(const PanelValues& v);

// The label of a tuning override: its name + "AB:" + "连接" (built-in value) or "断开".
std::string tuningLabel(std::string_view name, bool usesBuiltIn);

// The whole number an entry holds (surrounding blanks allowed), or none.
std::optional<int> parseWhole(std::string_view text);
// The number an entry holds, or none; a number that is not finite counts as none.
std::optional<float> parseNumber(std::string_view text);
// The value typed into the box-interval field, which shows "宝箱间隔:" before it.
std::optional<int> parseBoxInterval(std::string_view fieldText);
// "LevelIndex" to store so that the level `entered` is the next one played: one less than it;
// none for an entry that is no level number.
std::optional<int> jumpIndex(std::string_view entered);

// A value as the panel shows it: the shortest text that reads back as the same float.
std::string showNumber(float value);

}  // namespace devtools
