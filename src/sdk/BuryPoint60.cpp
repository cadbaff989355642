#include "sdk/BuryPoint60.h"

#include <optional>

#include "common/Text.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/SDKManager.h"
#include "sdk/Sdk.h"

namespace {

using Value = std::optional<std::string>;

BuryPoint60::Economy& economy() {
    static BuryPoint60::Economy e;
    return e;
}
float usdLimit() {
    return economy().usdLimit ? economy().usdLimit() : 0.f;
}
float abState(const std::string& name) {
    return economy().abState ? economy().abState(name) : 0.f;
}

void send(const std::string& name, Value v1 = {}, Value v2 = {}) {
    SDKManager::Track512Commit(name, v1, v2);
}
Value num(int v) {
    return std::to_string(v);
}
Value truncated(float v) {
    return std::to_string(static_cast<long long>(v));
}

}  // namespace

BuryPoint60& BuryPoint60::Instance() {
    static BuryPoint60 b;
    return b;
}

BuryPoint60::BuryPoint60() = default;

void BuryPoint60::SetEconomy(Economy e) {
    economy() = std::move(e);
}

void BuryPoint60::s_load() {
    send("s_load");
    FunnelFlow(1);
}

void BuryPoint60::game_start(int _totalReels, int _todayReels) {
    send("game_start", num(_totalReels), num(_todayReels));
    FunnelFlow(3);
}

void BuryPoint60::c_gamepage(int _index) {
    send("c_gamepage", num(_index));
}
void BuryPoint60::connection_cube() {
    send("connection_cube");
}
void BuryPoint60::use_props(int _timer, int _totalReels) {
    send("use_props", num(_timer), num(_totalReels));
}
void BuryPoint60::show_success(int _totalReels, float _diamondNum) {
    send("show_success", num(_totalReels), truncated(_diamondNum));
}
void BuryPoint60::Diamonds_up(int _behavior, float _diamondNum) {
    send("Diamonds_up", num(_behavior), truncated(_diamondNum));
}
void BuryPoint60::bonus_click() {
    send("bonus_click");
}
void BuryPoint60::extra_bonus_click(int _extraBoxIndex, float _diamondNum) {
    send("extra_bonus_click", num(_extraBoxIndex), truncated(_diamondNum));
}

void BuryPoint60::get_Diamonds(float _diamondNum, int _totalReels) {
    send("get_Diamonds", op::text(_diamondNum), num(_totalReels));
    const float ceiling = usdLimit();
    get_progress(_diamondNum, ceiling);

    const float c = static_cast<float>(eng::Prefs::GetInt("CashOutTimer", 0));
    const float l = static_cast<float>(eng::Prefs::GetInt("LevelCash", 0));
    const float reach = _diamondNum + ceiling * (c - l);
    // Highest step first, so one gain moves the funnel by at most one step.
    if (reach >= 3 * ceiling) FunnelFlow(11);
    if (reach >= 2 * ceiling) FunnelFlow(9);
    if (reach >= ceiling) FunnelFlow(7);
    if (_diamondNum + abState("最后一波产出次数") * abState("钻石最低产出数量") >= ceiling) FunnelFlow(6);
    FunnelFlow(5);
    FunnelFlow(4);
}

void BuryPoint60::get_coins(float _coinNum, int _totalReels) {
    send("get_coins", truncated(_coinNum), num(_totalReels));
}

void BuryPoint60::skinEvent(const char* name) {
    const auto pieces = economy().mlPieces ? economy().mlPieces() : std::vector<float>{};
    std::string values, slots;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        values += op::text(pieces[i]) + "_";
        slots += "ml-" + std::to_string(i + 1) + "_";
    }
    send(name, values, slots);
}

void BuryPoint60::get_skin() {
    skinEvent("get_skin");
}
void BuryPoint60::video_get_skin() {
    skinEvent("video_get_skin");
}
void BuryPoint60::setting_show() {
    send("setting_show");
}
void BuryPoint60::c_setting(int _behavior) {
    send("c_setting", num(_behavior));
}
void BuryPoint60::s_redeem() {
    send("s_redeem");
}
void BuryPoint60::c_Selectgame(int _gameType) {
    send("c_Selectgame", num(_gameType));
}
void BuryPoint60::c_redeem(int _behavior, int _result) {
    send("c_redeem", num(_behavior), num(_result));
}
void BuryPoint60::skin_show(int _gameType) {
    send("skin_show", num(_gameType));
}
void BuryPoint60::get_NewbieGift() {
    send("get_NewbieGift");
}
void BuryPoint60::diamond_GuideEnter(int _id, const std::string& _describe) {
    send("diamond_GuideEnter", num(_id), _describe);
}
void BuryPoint60::diamond_GuideComplete(int _id, const std::string& _describe) {
    send("diamond_GuideComplete", num(_id), _describe);
}
void BuryPoint60::s_Introduction(int _id, const std::string& _describe) {
    send("s_Introduction", num(_id), _describe);
}
void BuryPoint60::Introduction_End(int _id, const std::string& _describe) {
    send("Introduction_End", num(_id), _describe);
}

void BuryPoint60::user_change() {
    if (!eng::Prefs::HasKey("user_change")) send("user_change");
    eng::Prefs::SetInt("user_change", 0);
}

void BuryPoint60::gift_show() {
    const int n = eng::Prefs::GetInt("GiftIndex", 0) + 1;
    eng::Prefs::SetInt("GiftIndex", n);
    if (n <= giftLimit) send("gift0" + std::to_string(n) + "_show");
}

void BuryPoint60::gift_yes() {
    const int n = eng::Prefs::GetInt("GiftIndex", 0);
    if (n <= giftLimit) send("gift0" + std::to_string(n) + "_yes");
}

void BuryPoint60::gift_no() {
    const int n = eng::Prefs::GetInt("GiftIndex", 0);
    if (n <= giftLimit) send("gift0" + std::to_string(n) + "_no");
}

void BuryPoint60::get_progress(float diamond, float diamondLimit) {
    if (!(diamondLimit > 0)) return;  // no ceiling known: a percentage means nothing
    const float c = static_cast<float>(eng::Prefs::GetInt("CashOutTimer", 0));
    const float percent = (c * diamondLimit + diamond) / diamondLimit * 100.f;
    for (std::size_t i = 0; i < progressPos.size(); ++i) {
        if (percent >= progressPos[i] && eng::Prefs::GetInt("DiamondProgress", -1) < static_cast<int>(i)) {
            send("get_" + op::text(progressPos[i]));
            eng::Prefs::SetInt("DiamondProgress", static_cast<int>(i));
            eng::Log::debug("钻石进度埋点：" + op::text(progressPos[i]));
        }
    }
}

void BuryPoint60::FunnelFlow(int index) {
    const int s = eng::Prefs::GetInt("Funnel", 1);
    funnel = s;
    if (!Sdk::IsNetworkOk() || index != s) return;
    if (s < 1 || s > static_cast<int>(funnelString.size())) return;
    const std::string& name = funnelString[static_cast<std::size_t>(s - 1)];
    eng::Log::debug("漏斗点位：" + name);
    send(name);
    eng::Prefs::SetInt("Funnel", s + 1);
    funnel = s + 1;
}

void BuryPoint60::ParallelFlow(int triggerDot, int index) {
    if (!Sdk::IsNetworkOk()) return;
    if (triggerDot >= eng::Prefs::GetInt("Funnel", 1)) return;
    const int s = eng::Prefs::GetInt("Paralle", 1);
    paralle = s;
    if (index != s || s < 1 || s > static_cast<int>(paralleFunnel.size())) return;
    const std::string& name = paralleFunnel[static_cast<std::size_t>(s - 1)];
    eng::Log::debug("漏斗点位：" + name);
    send(name);
    eng::Prefs::SetInt("Paralle", s + 1);
    paralle = s + 1;
}
