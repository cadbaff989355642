#include "sdk/Sdk.h"

#include "sdk/ab/SdkAb.h"
#include "sdk/bridge/Loom.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/TestMgr.h"
#include "sdk/device/NativeDevice.h"

void Sdk::OnGameInit() {
    Loom::Initialize();  // the queue must exist before the first native callback can arrive
    Mgr::Instance().OnGameInit();
    // Over the Java bridge the device calls (vibration, orientation) go to the activity too.
    NativeDevice::Attach(Mgr::Instance().OverJava() ? BridgeSettings::GetJavaEnv() : nullptr);
    SdkAb::OnGameInit();
    Sdk::Log("OnGameInit():SDK:SDK_12.0.0");
}

void Sdk::OnGameEnter() {
    Mgr::Instance().OnGameEnter();
}

bool Sdk::IsSdkReady() {
    return Mgr::Instance().Is("LoadingReady");
}
bool Sdk::IsNetworkOk() {
    return Mgr::Instance().Is("NetworkOk");
}
bool Sdk::HadInitNtpTime() {
    return Mgr::Instance().Is("InitNtpTime");
}
std::int64_t Sdk::GetCurrentNtpTime() {
    return Mgr::Instance().GetLong("CurrentNtpTime");
}
int Sdk::GetNotchScreen() {
    return Mgr::Instance().GetInt("NotchScreen");
}
std::string Sdk::GetSysLanguageCode() {
    return Mgr::Instance().GetString("SysLanguageCode", "");
}
std::string Sdk::GetAbContent(const std::string& serverName) {
    return Mgr::Instance().GetString("AbContent", serverName);
}
int Sdk::GetFullAdTimes() {
    return Mgr::Instance().GetInt("FullAdTimes");
}
int Sdk::GetRewardAdTimes() {
    return Mgr::Instance().GetInt("RewardAdTimes");
}
bool Sdk::IsUpdateUser() {
    return Mgr::Instance().Is("UpdateUser");
}

void Sdk::Jump2Email(const std::string& eMai) {
    Mgr::Instance().Jump("Email", eMai);
}
void Sdk::Jump2PrivacyCenter(const std::string& url) {
    Mgr::Instance().Jump("PrivacyCenter", url);
}
void Sdk::Jump2TermsUse(const std::string& url) {
    Mgr::Instance().Jump("TermsUseCenter", url);
}
void Sdk::Jump2GpMark() {
    Mgr::Instance().Jump("Market", "");
}
void Sdk::Jump2FbPage() {
    Mgr::Instance().Jump("FbPage", "");
}

std::string Sdk::GetAppName() {
    return Mgr::Instance().GetString("AppName", "");
}
std::string Sdk::GetEmail() {
    return Mgr::Instance().GetString("Email", "");
}
std::string Sdk::GetSysCountryCode() {
    return Mgr::Instance().GetString("SysCountryCode", "");
}
std::string Sdk::GetNetCountryCode() {
    return Mgr::Instance().GetString("NetCountryCode", "");
}
std::string Sdk::GetHost() {
    return Mgr::Instance().GetString("Host", "");
}
std::string Sdk::GetHeader() {
    return Mgr::Instance().GetString("Header", "");
}
std::string Sdk::GetGaId() {
    return Mgr::Instance().GetString("GaId", "");
}
std::string Sdk::GetMediaSource() {
    return Mgr::Instance().GetString("MediaSource", "");
}
std::string Sdk::GetMediaSourceAdSet() {
    return Mgr::Instance().GetString("MediaSourceAdSet", "");
}

void Sdk::SetAppLanguageCode(const std::string& code) {
    Mgr::Instance().SetKeyVal("AppLanguageCode", code);
}
void Sdk::SetAppCurrency(const std::string& currencyUnit, float currencyRate, int decimalPoint) {
    Mgr::Instance().SetAppCurrency(currencyUnit, currencyRate, decimalPoint);
}
std::string Sdk::GetTestConfig() {
    return Mgr::Instance().GetString("TestConfig", "");
}
bool Sdk::NeedLog() {
    return TestMgr::Instance().NeedLog;
}

void Sdk::SetNeedLog(bool log) {
    TestMgr::Instance().NeedLog = log;
    Mgr::Instance().SetKeyVal("corvolog", log ? "1" : "0");
}

void Sdk::SetTestMode(bool isTest) {
    TestMgr::Instance().TestMode = isTest;
    Mgr::Instance().SetKeyVal("testMode", isTest ? "1" : "0");
}

void Sdk::On(const std::string& key) {
    Mgr::Instance().On(key);
}
bool Sdk::Is(const std::string& key) {
    return Mgr::Instance().Is(key);
}
int Sdk::GetInt(const std::string& key) {
    return Mgr::Instance().GetInt(key);
}
std::string Sdk::GetString(const std::string& key, const std::string& str) {
    return Mgr::Instance().GetString(key, str);
}
void Sdk::SetKeyVal(const std::string& key, const std::string& val) {
    Mgr::Instance().SetKeyVal(key, val);
}
void Sdk::Jump(const std::string& key, const std::string& url) {
    Mgr::Instance().Jump(key, url);
}
bool Sdk::IsEmptyPackage() {
    return Mgr::Instance().IsEmptyPackage();
}
