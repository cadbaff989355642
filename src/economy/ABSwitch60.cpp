#include "economy/ABSwitch60.h"

#include "engine/log/Log.h"
#include "sdk/SDKManager.h"
#include "sdk/Sdk.h"
#include "sdk/ab/SdkAb.h"
#include "state/PrefKey.h"

namespace {
const char* boolText(bool b) {
    return b ? "True" : "False";
}
}  // namespace

ABSwitch60::Remote& ABSwitch60::remote() {
    static Remote r;
    // An empty rateOpen marks the whole set as unfilled: clearing it makes the next access replace
    // all four functions, including any that were set by hand.
    if (!r.rateOpen) ResetRemoteInto(r);
    return r;
}

void ABSwitch60::ResetRemote() {
    ResetRemoteInto(remote());
}

void ABSwitch60::ResetRemoteInto(Remote& r) {
    r.rateOpen = [] { return SdkAb::IsRateOpen(); };
    r.allowGameFun = [] { return SdkAb::AllowGameFun(); };
    r.getAb = [](const std::string& key, int def) { return SDKManager::GetAB<int>(key, def); };
    r.notchScreen = [] { return Sdk::GetNotchScreen(); };
}

bool ABSwitch60::GuidanceScoreSwitch() {
    const bool value = remote().rateOpen();
    eng::Log::debug(std::string("AB评分引导开关：") + boolText(value));
    if (op::Get(op::keys::GuidanceScoreSwitch) == 0) return value;
    return op::Get(op::keys::GuidanceScoreState) != 0;
}

bool ABSwitch60::GameCurrencySwitch() {
    const bool value = remote().allowGameFun();
    eng::Log::debug(std::string("AB游戏币开关：") + boolText(value));
    if (op::Get(op::keys::GameCurrencySwitch) == 0) return value;
    // Values other than 1 also mean on, the reverse of BoxSwitch below, where only 1 is on.
    return op::Get(op::keys::GameCurrencyState) != 1;  // local 0 means on
}

int ABSwitch60::BoxInterval() {
    const int value = remote().getAb("bonus_interval_level", 3);
    eng::Log::debug("AB宝箱间隔：" + std::to_string(value));
    // The chosen value, remote or local, is also kept in boxInterval, which stays at its old value
    // until this is called again.
    boxInterval = op::Get(op::keys::BoxIntervalSwitch) == 0 ? value : op::Get(op::keys::BoxIntervalIndex);
    return boxInterval;
}

bool ABSwitch60::BoxSwitch() {
    const int value = remote().getAb("bonus_mode_switch", 1);
    eng::Log::debug("AB宝箱开关：" + std::to_string(value));
    if (op::Get(op::keys::BoxSwitch) == 0) return value == 1;
    return op::Get(op::keys::BoxState) == 1;
}

float ABSwitch60::BangScreen() {
    const int raw = remote().notchScreen();
    eng::Log::debug("刘海屏：" + std::to_string(raw));
    // Multiplying as float keeps the half of an odd height: 89 gives 44.5.
    return static_cast<float>(raw) * 0.5f;
}
