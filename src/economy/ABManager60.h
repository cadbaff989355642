#pragma once
// The economy's tuning values by A/B name. Each entry has a built-in value (a constant of the
// build) and a locally stored override; a stored switch per entry chooses between them. Only the
// developer screen writes switches and overrides, so normal play uses the built-in values.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ABData {
    std::string abField;          // preference key of the switch (int)
    bool abSwitchDefault = true;  // switch when the key is absent: true reads as 1
    std::string abCutomField;     // preference key of the override value (float)
    float abLocalDefaultValue = 0.f;
    std::function<float()> sdkAb;  // built-in value

    int SwitchValue() const;  // the stored switch, its default when absent
    bool ABSwitch() const;    // the switch reads exactly 1
    void ABSwitch(bool on);   // writes 1 or 0
    float ABLocal() const;
    void ABLocal(float value);
    float GetState() const;  // built-in when the switch reads 1, else the override
};

class ABManager60 {
public:
    ABManager60();
    // A copy has its own entries; its last lookup starts empty.
    ABManager60(const ABManager60& o) : abDatas(o.abDatas) {}
    // Safe onto itself: the vector copies onto itself and the last lookup only starts empty.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    ABManager60& operator=(const ABManager60& o) {
        abDatas = o.abDatas;
        abData = nullptr;
        return *this;
    }

    // Unknown names log "AB字典中不存在Key:" + name and read 0 / false; setters then write nothing.
    float GetABState(std::string_view key);
    bool GetABSwitch(std::string_view key);
    float GetABLocal(std::string_view key);
    void SetABSwitch(std::string_view key, bool state);
    void SetABSwitch(std::string_view key);  // toggles: 1 -> 0, anything else -> 1
    void SetABLocal(std::string_view key, float state);

    static ABData CreatorData(std::string abField, bool abSwitchDefault, std::string abCutomField,
                              float abLocalDefaultValue, std::function<float()> sdkAb);

    // Entries in the order they were added (the developer screen lists them so).
    std::vector<std::pair<std::string, ABData>> abDatas;
    const ABData* abData = nullptr;  // the entry found by the last lookup

private:
    ABData* find(std::string_view key);
};

// The A/B names, spelled as the tuning tables know them.
namespace abname {
inline constexpr std::string_view MinOutput = "钻石最低产出数量";    // floor of every payment
inline constexpr std::string_view BaseDivisor = "钻石上限次数基数";  // base divisor
inline constexpr std::string_view Spread = "钻石产出浮动次数";       // random spread of the divisor
inline constexpr std::string_view LastWave = "最后一波产出次数";     // floor payments kept in reserve
inline constexpr std::string_view WithdrawFlow = "提现流程开关";     // 1 = key mode
inline constexpr std::string_view DoubleSettle = "翻倍领取开关";     // settlement layout
inline constexpr std::string_view LevelWithdraw = "关卡提现开关";    // level-withdrawal variant
}  // namespace abname
