#pragma once
// The native layer's test configuration (a JSON object) and the bridge log switch.

#include <atomic>
#include <string>

#include "engine/json/JsonMap.h"

class TestMgr {
public:
    static TestMgr& Instance();

    std::string _testConfig;
    std::atomic<bool> NeedLog{false};
    bool TestMode = false;

    // Reads the configuration from the proxy and decides NeedLog (start-up, after the proxy).
    void OnGameInit();

    // The value of `testKey` in the configuration, or `defaultVal` when the configuration or the
    // key is missing, is not JSON or holds another type.
    template <class T>
    T GetTest(const std::string& testKey, T defaultVal) const {
        if (_testConfig.empty() || testKey.empty()) return defaultVal;
        const auto j = eng::json::Json::parse(_testConfig, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains(testKey)) return defaultVal;
        try {
            return j[testKey].get<T>();
        } catch (const std::exception&) {
            return defaultVal;
        }
    }

    void ResetForTest();
};
