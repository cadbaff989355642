/*
 * Loads the test configuration through Mgr at start-up, lets it switch logging on but not off, and
 * reports the test mode back to Mgr as "1" or "0".
 */
#include "sdk/bridge/TestMgr.h"

#include "sdk/bridge/Mgr.h"

TestMgr& TestMgr::Instance() {
    static TestMgr t;
    return t;
}

void TestMgr::OnGameInit() {
    _testConfig = Mgr::Instance().GetString("TestConfig", "");
    if (!NeedLog) {
        bool log = GetTest<bool>("corvolog", false);
        if (!log) log = GetTest<bool>("log", false);
        NeedLog = log;
    }
    Mgr::Instance().SetKeyVal("testMode", TestMode ? "1" : "0");
}

void TestMgr::ResetForTest() {
    _testConfig.clear();
    NeedLog = false;
    TestMode = false;
}
