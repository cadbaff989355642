// The same session over the simulating proxy and over the Android proxy (the Java bridge in an
// embedded Java VM, with the stand-in native layer): a fresh install, the first-run gift, three
// levels with the rewarded doubling at the third settlement. The native layer must see the same
// calls, and the player the same balance.

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/GameClient.h"

namespace {

using namespace e2e;

// The session; the answers of "native", "prefs" and "log" are the last three.
std::vector<Json> session() {
    std::vector<Json> c;
    for (int level = 1; level <= 3; ++level) {
        if (level > 1) c.push_back(waitPref("LevelIndex", level, 30));
        c.push_back(advance(2.0));
        c.push_back(cells(solution(level)));
        c.push_back(waitPanel("SettlementPanel60", 15));
        c.push_back(advance(3.0));
        c.push_back(
            tap(level < 3 ? "**/SettlementPanel60/@doubleNoADBtn" : "**/SettlementPanel60/@doubleBtn"));
        if (level == 2) {
            c.push_back(waitPanel("FiveStarPanel60", 15));
            c.push_back(advance(3.5));
            c.push_back(tap("**/FiveStarPanel60/@closeBtn"));
        }
    }
    c.push_back(waitPanel("BoxPanel60", 15));
    c.push_back(advance(1.0));
    c.push_back(cmd("native", {{"since", 0}}));
    c.push_back(cmd("prefs"));
    c.push_back(cmd("log", {{"since", 0}}));
    return c;
}

// One call as "method arg|arg|...", under the name the native layer gives it.
std::vector<std::string> calls(const Json& nativeAnswer) {
    std::vector<std::string> out;
    for (const auto& c : nativeAnswer["calls"]) {
        std::string m = c["method"];
        // The simulation records the game's names of the three reads.
        if (m == "GetString") m = "getString";
        if (m == "GetInt") m = "getInt";
        if (m == "GetLong") m = "getLong";
        std::string line = m;
        for (const auto& a : c["args"]) line += " " + a.get<std::string>() + "|";
        out.push_back(line);
    }
    return out;
}

TEST(AndroidProxyE2E, TheJavaBridgeSeesTheSameCallsAsTheSimulation) {
    GameClient simulated("proxy_simulated");
    const auto a = simulated.runOnBoard(session());
    // The game over a Java VM, when it is a sanitized build (ONEPATH_GAME): the VM takes SIGSEGV
    // on purpose (null checks, stack banging) and the leak checker cannot suspend its threads at
    // exit, so both stay off for that run. A plain build ignores the setting.
    ::setenv("ASAN_OPTIONS", "handle_segv=0:detect_leaks=0:abort_on_error=1", 1);
    GameClient android("proxy_android");
    android.args = {"--proxy", "android"};
    const auto b = android.runOnBoard(session());
    const std::size_t native = a.size() - 3, prefs = a.size() - 2, log = a.size() - 1;
    if (logHas(b[log], "SdkMgr: no Java VM for the Android proxy")) GTEST_SKIP() << "built without a JDK";
    ASSERT_TRUE(logHas(b[log], "SdkMgr:bridge:AndroidProxy")) << "the Java bridge did not start";

    ASSERT_FALSE(calls(a[native]).empty());
    EXPECT_EQ(calls(b[native]), calls(a[native]));
    EXPECT_GT(pref(a[prefs], "MoneyCount").get<float>(), 8000.f);
    EXPECT_EQ(pref(b[prefs], "MoneyCount"), pref(a[prefs], "MoneyCount"))
        << "the rewarded doubling paid alike";
    EXPECT_EQ(nativeCalls(b[native], "ShowRewardAd", "") + nativeCalls(b[native], "Load2ShowRewardAd", ""), 0)
        << "every rewarded ad names its position";
}

}  // namespace
