#pragma once
// The bridge's debug log: lines start with "SdkMgr:" and are written only while the test
// configuration switches logging on (TestMgr::NeedLog). Safe from any thread.

#include <string>

#include "common/Text.h"

class SdkLog {
public:
    static constexpr const char* Prefix = "SdkMgr:";
    static bool Enabled();

    template <class... A>
    static void Log(const A&... messages) {
        if (Enabled()) write(false, op::concat(messages...));
    }
    template <class... A>
    static void LogError(const A&... messages) {
        if (Enabled()) write(true, op::concat(messages...));
    }

private:
    static void write(bool error, const std::string& message);
};
