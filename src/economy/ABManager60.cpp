/*
 * Looks up tuning entries by name and answers each read from one of two sources, a fixed constant
 * or a stored float. The constructor fills the list, find scans it, and the public getters and
 * setters pass the entry's work on to ABData, which reads and writes the preference store
 * directly. Nothing is cached, so a changed switch or override takes effect on the next read.
 */
#include "economy/ABManager60.h"

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

int ABData::SwitchValue() const {
    return eng::Prefs::GetInt(abField, abSwitchDefault ? 1 : 0);
}
// Stored integers other than 1 count as off, so a stored 2 selects the override just as 0 does.
bool ABData::ABSwitch() const {
    return SwitchValue() == 1;
}
void ABData::ABSwitch(bool on) {
    eng::Prefs::SetInt(abField, on ? 1 : 0);
}
float ABData::ABLocal() const {
    return eng::Prefs::GetFloat(abCutomField, abLocalDefaultValue);
}
void ABData::ABLocal(float value) {
    eng::Prefs::SetFloat(abCutomField, value);
}
float ABData::GetState() const {
    // An entry without a built-in function yields 0 while its switch is on; the override is not
    // used as a fallback.
    return ABSwitch() ? (sdkAb ? sdkAb() : 0.f) : ABLocal();
}

ABData ABManager60::CreatorData(std::string abField, bool abSwitchDefault, std::string abCutomField,
                                float abLocalDefaultValue, std::function<float()> sdkAb) {
    return ABData{std::move(abField), abSwitchDefault, std::move(abCutomField), abLocalDefaultValue,
                  std::move(sdkAb)};
}

ABManager60::ABManager60() {
    // The lambda captures builtIn by value because it outlives this constructor call. With nothing
    // stored, "FloatingBaseState" reads 1 and GetState gives the constant 20; after the switch is
    // turned off it gives the stored override, or the default 20 until one is written.
    auto add = [this](std::string_view name, const char* sw, const char* local, float localDefault,
                      float builtIn) {
        abDatas.emplace_back(std::string(name),
                             CreatorData(sw, true, local, localDefault, [builtIn] { return builtIn; }));
    };
    add(abname::MinOutput, "GuidanceScoreState", "GuidanceScoreLocal", 0.001f, 0.001f);
    add(abname::BaseDivisor, "FloatingBaseState", "FloatingBaseLocal", 20.f, 20.f);
    add(abname::Spread, "FloatingTimerState", "FloatingTimerLocal", 15.f, 15.f);
    add(abname::LastWave, "LeastTimerState", "LeastTimerLocal", 50.f, 50.f);
    add(abname::WithdrawFlow, "KeySwitch", "KeyState", 1.f, 1.f);
    add(abname::DoubleSettle, "SettleSwitch", "SettleState", 2.f, 2.f);
    add(abname::LevelWithdraw, "LevelSwitch", "LevelState", 2.f, 2.f);
}

// The returned pointer aims into abDatas, so adding or removing entries can leave it and abData
// dangling. A failed lookup keeps abData on the entry found before.
ABData* ABManager60::find(std::string_view key) {
    for (auto& [name, data] : abDatas) {
        if (name == key) {
            abData = &data;
            return &data;
        }
    }
    eng::Log::error(std::string("AB字典中不存在Key:") + std::string(key));
    return nullptr;
}

float ABManager60::GetABState(std::string_view key) {
    const ABData* d = find(key);
    return d ? d->GetState() : 0.f;
}

bool ABManager60::GetABSwitch(std::string_view key) {
    const ABData* d = find(key);
    return d && d->ABSwitch();
}

float ABManager60::GetABLocal(std::string_view key) {
    const ABData* d = find(key);
    return d ? d->ABLocal() : 0.f;
}

void ABManager60::SetABSwitch(std::string_view key, bool state) {
    if (ABData* d = find(key)) d->ABSwitch(state);
}

void ABManager60::SetABSwitch(std::string_view key) {
    if (ABData* d = find(key)) d->ABSwitch(!d->ABSwitch());
}

void ABManager60::SetABLocal(std::string_view key, float state) {
    if (ABData* d = find(key)) d->ABLocal(state);
}
