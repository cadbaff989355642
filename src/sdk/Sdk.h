#pragma once
// The game's one entry to the native SDK layer: one static operation per native feature, each
// forwarding to the bridge manager (Mgr). Main thread only.

#include <cstdint>
#include <string>

#include "sdk/bridge/SdkLog.h"
#include "sdk/bridge/SdkTypes.h"

class Sdk {
public:
    static void OnGameInit();
    static void OnGameEnter();

    static bool IsSdkReady();
    static bool IsNetworkOk();
    static bool HadInitNtpTime();
    // Milliseconds since 1970-01-01 UTC; meaningful once HadInitNtpTime() is true.
    static std::int64_t GetCurrentNtpTime();
    static int GetNotchScreen();
    static std::string GetSysLanguageCode();
    static std::string GetAbContent(const std::string& serverName);
    static int GetFullAdTimes();
    static int GetRewardAdTimes();
    static bool IsUpdateUser();

    static void Jump2Email(const std::string& eMai);
    static void Jump2PrivacyCenter(const std::string& url);
    static void Jump2TermsUse(const std::string& url);
    static void Jump2GpMark();
    static void Jump2FbPage();

    static std::string GetAppName();
    static std::string GetEmail();
    static std::string GetSysCountryCode();
    static std::string GetNetCountryCode();
    static std::string GetHost();
    static std::string GetHeader();
    static std::string GetGaId();
    static std::string GetMediaSource();
    static std::string GetMediaSourceAdSet();

    static void SetAppLanguageCode(const std::string& code);
    static void SetAppCurrency(const std::string& currencyUnit, float currencyRate, int decimalPoint);
    static std::string GetTestConfig();
    static bool NeedLog();
    static void SetNeedLog(bool log);
    static void SetTestMode(bool isTest);

    static void On(const std::string& key);
    static bool Is(const std::string& key);
    static int GetInt(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& str);
    static std::string getString(const std::string& key) { return GetString(key, ""); }
    static void SetKeyVal(const std::string& key, const std::string& val);
    static void SetTestKeyVal(const std::string& key, const std::string& val) { SetKeyVal(key, val); }
    static void Jump(const std::string& key, const std::string& url);

    static bool IsEmptyPackage();

    template <class... A>
    static void Log(const A&... message) {
        SdkLog::Log(message...);
    }
};
