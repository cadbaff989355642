/*
 * Resets the SDK's global state around each test and gives tests the means to move time and read
 * back logs and calls. Two clocks are kept apart: frame() moves `now`, which times the Loom queue,
 * while the device clock stays at a fixed virtual time. The bookmarks `logFrom` and `callsFrom`
 * are taken as SetUp ends, so the query helpers leave out whatever the resets produced. A derived
 * fixture has to call the SetUp here before adding its own changes.
 */
#pragma once
// A fresh bridge for every test: in-memory preferences, no proxy chosen yet, empty registries,
// a virtual engine clock the test moves, and the SDK log switched as the proxy decides.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "sdk/ab/SdkAb.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/bridge/Loom.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/bridge/SimulatedProxy.h"
#include "sdk/bridge/TestMgr.h"

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::openInMemory();
        Mgr::Instance().ResetForTest();
        TestMgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        AdsManager::ResetForTest();
        AdsManager::SetAdTimesHook({});
        DefaultProxy::SetAbOverrides({});
        BridgeSettings::SetProxyChoice(ProxyChoice::Default);
        BridgeSettings::SetJavaEnv(nullptr);
        Loom::SetClock([this] { return now; });
        Loom::Current()->Update();  // drop anything a previous test left queued
        eng::DeviceClock::setVirtual(true);
        eng::DeviceClock::setMs(1'700'000'000'000);
        logFrom = eng::Log::next();
        callsFrom = NativeCallLog::Next();
    }
    void TearDown() override {
        // Workers can still queue main-thread steps, so they are waited for first. The update then
        // runs those steps while the bridge is still there.
        Loom::WaitForWorkers();
        Loom::Current()->Update();
        Mgr::Instance().ResetForTest();
        DefaultProxy::SetAbOverrides({});
        BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
        BridgeSettings::SetJavaEnv(nullptr);
        eng::DeviceClock::setVirtual(false);
    }

    void frame(double seconds = 1.0 / 60) {
        // Time moves before the update, so a step that falls due within this frame runs in it.
        now += seconds;
        Loom::Current()->Update();
    }

    std::vector<std::string> logTexts() const {
        std::vector<std::string> out;
        for (const auto& l : eng::Log::since(logFrom)) out.push_back(l.text);
        return out;
    }
    // Matches the whole text; loggedPrefix is for lines whose ending varies, such as an error
    // message.
    bool logged(const std::string& text) const {
        for (const auto& t : logTexts())
            if (t == text) return true;
        return false;
    }
    bool loggedPrefix(const std::string& prefix) const {
        for (const auto& t : logTexts())
            if (t.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<NativeCall> calls(const std::string& method) const {
        std::vector<NativeCall> out;
        for (auto& c : NativeCallLog::Since(callsFrom))
            if (c.method == method) out.push_back(c);
        return out;
    }

    double now = 100.0;
    std::uint64_t logFrom = 0;
    std::uint64_t callsFrom = 0;
};

// Start-up runs on the engine's clock rather than the test's.
class Startup : public SdkFixture {
protected:
    // The base SetUp installs the test's clock, so the change must follow it. From then on frame()
    // no longer moves Loom's time.
    void SetUp() override {
        SdkFixture::SetUp();
        Loom::SetClock({});  // engine time
    }
};
