#include "sdk/ab/SdkAb.h"

#include <optional>

namespace {
bool _allowGameFun = false;
std::optional<AbAction> _eidABCallback;  // set once start-up has run
}  // namespace

void SdkAb::OnGameInit() {
    // The stored callback doubles as the "already started" mark, which prevents a second listener.
    if (_eidABCallback) return;
    UpdateAllowGameFun();
    _eidABCallback = AbAction([](bool) { UpdateAllowGameFun(); });
    AddAbListener("eid", *_eidABCallback);
}

void SdkAb::UpdateAllowGameFun() {
    auto& mgr = Mgr::Instance();
    const std::string content = mgr.Is("AllowGameFun") ? mgr.GetString("AbContent", "eid") : std::string();
    if (content.empty()) {
        _allowGameFun = false;
        return;
    }
    const auto jo = eng::json::Json::parse(content, nullptr, false);
    if (jo.is_discarded() || !jo.is_object()) {
        _allowGameFun = false;
        return;
    }
    _allowGameFun = mgr.GetJsonValue<int>(&jo, "lucky_gold_switch", 0) == 1 ||
                    mgr.GetJsonValue<int>(&jo, "game_gold_switch", 0) == 1 ||
                    mgr.GetJsonValue<int>(&jo, "wz_state", 0) == 1;
}

bool SdkAb::AllowGameFun() {
    return _allowGameFun;
}

bool SdkAb::IsRateOpen() {
    if (GetFunAb<int>("rate", "fun_rate_switch", 2) == 1) return true;
    return GetFunAb<int>("rate", "fun_rate_state", 2) == 1;
}

// 9 stands for "not set". A set switch decides alone, so switch 0 with state 1 gives false; with
// both unset the answer is true.
bool SdkAb::IsAuditMode() {
    const int s = GetFunAb<int>("audit_mode", "audit_mode_switch", 9);
    if (s != 9) return s == 1;
    const int t = GetFunAb<int>("audit_mode", "audit_mode_state", 9);
    return t == 9 || t == 1;
}

void SdkAb::AddAbListener(const std::string& serverName, AbAction action) {
    Mgr::Instance().AddAbListener(serverName, std::move(action));
}

void SdkAb::RemoveAbListener(const std::string& serverName, const AbAction& action) {
    Mgr::Instance().RemoveAbListener(serverName, action);
}

void SdkAb::ResetForTest() {
    _allowGameFun = false;
    _eidABCallback.reset();
}
