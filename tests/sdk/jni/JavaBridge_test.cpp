// The Android proxy over a real Java VM: the game's SDK layer drives the stand-in native layer
// (Java) through JNI, which records every call and calls back from threads of its own.

#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <functional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/Util.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"
#include "sdk/bridge/AndroidProxy.h"
#include "sdk/device/NativeDevice.h"
#include "sdk/jni/EmbeddedJava.h"
#include "sdk/jni/Utf16.h"

namespace {

using namespace std::string_literals;
using jni::JType;
using jni::JValue;

// Drives the game's SDK layer against a Java layer in a real VM and compares what both sides saw.
// SetUp starts the VM, resets the Java layer and chooses the Android proxy; start() then brings up
// the SDK, after any canned answers the test needs. A game call goes through the bridge manager
// and JNI to the layer, which keeps a record that the tests read back as JSON. The fixture's
// call() steers the layer directly, setting answers and failures or firing callbacks. Those
// callbacks come from Java threads and take effect in frame().
const std::string kThai = "สวัสดีครับ";
const std::string kArabic = "مرحبا بالعالم";
const std::string kEmoji = "💰🎉👍🏽";  // beyond U+FFFF: surrogate pairs in Java
// The length of 7 is given because the last part starts with a zero byte, which would end a plain
// C string at once. The seven bytes are the zero, the line break, two quotes and three letters.
const std::string kMixed =
    "Win $1,000 " + kThai + " " + kArabic + " " + kEmoji + std::string("\0\n\"end\"", 7);

class JavaBridge : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        env = jni::StartEmbeddedJava();
        // Each test starts on a new layer object, so answers and failures set by an earlier test
        // do not carry over.
        layer()->Call("reset", JType::Void, {});
        BridgeSettings::SetProxyChoice(ProxyChoice::Android);
        BridgeSettings::SetJavaEnv(env);
    }

    // The stand-in layer in place now (reset makes a new one).
    jni::JRef layer() {
        // Read from the static field on each use, because a reference kept across a reset would go
        // on steering the old object.
        return jni::as<jni::JRef>(
            env->FindClass("org.onepath.sdk.SdkBridge")->GetStatic("sInstance", JType::Object), "sInstance");
    }
    void call(const char* method, std::vector<JValue> args = {}) { layer()->Call(method, JType::Void, args); }
    int recorded() { return jni::as<int>(layer()->Call("recorded", JType::Int, {}), "recorded"); }
    // since is a position in the record. Pass an earlier result of recorded() to get the calls
    // made after it, or 0 for the whole record.
    nlohmann::json record(int since = 0) {
        return nlohmann::json::parse(
            jni::as<std::string>(layer()->Call("record", JType::String, {since}), "record"));
    }
    // A failed ASSERT leaves this helper but not the calling test. Tests that expect the empty
    // proxy call OnGameInit themselves.
    void start() {
        Sdk::OnGameInit();
        ASSERT_EQ(Mgr::Instance().getBridge()->TypeName(), "AndroidProxy");
    }

    std::shared_ptr<jni::JavaEnv> env;
};

TEST(Utf16, TextCrossesBothWaysIntact) {
    struct Case {
        std::string utf8;
        std::size_t units;  // UTF-16 code units
    };
    const Case cases[] = {
        {"", 0},
        {"plain", 5},
        {kThai, 10},
        {kArabic, 13},
        {kEmoji, 8},
        {"a\0b"s, 3},
        {"\xF4\x8F\xBF\xBF", 2},  // U+10FFFF, the last character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const auto u = jni::toUtf16(c.utf8);
        EXPECT_EQ(u.size(), c.units);
        EXPECT_EQ(jni::toUtf8(u), c.utf8);
    }
    EXPECT_EQ(jni::toUtf16("💰"), u"\xD83D\xDCB0");
    // Broken UTF-8 never crosses as broken text (the decoder's own table: tests/engine/render).
    EXPECT_EQ(jni::toUtf8(jni::toUtf16("\xED\xA0\x80")), "\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    EXPECT_EQ(jni::toUtf8(u"x\xD83Dy"), "x\uFFFDy");                             // an unpaired surrogate
}

// One native operation: what the game calls, the call the layer must record last, and the
// answer the game gets, normally and when the layer throws.
struct Op {
    const char* name;
    // Turns whatever the operation returns into text, so that flags, numbers and strings fit one
    // table and one comparison.
    std::function<std::string()> run;
    // The name as Java records it, which can differ from the C++ one: GetString is recorded as
    // getString.
    std::string method;
    std::vector<std::string> args;
    std::string answer, fallback;
};

std::string flag(bool b) {
    return b ? "true" : "false";
}

// An operation without a result.
template <class F>
std::function<std::string()> none(F f) {
    // f is copied into the returned function and so outlives this call. Whatever f itself refers
    // to has to stay alive as well.
    return [f] {
        f();
        return std::string();
    };
}

// The lambdas hold the manager by reference and make real native calls when run, so the table is
// used after start(). Its arguments include INT_MAX, INT_MIN, -1, empty texts, a text of 20000
// characters, and Thai, Arabic and emoji. The answers listed for getString, getInt and getLong
// come true if the test has set them in the layer beforehand.
std::vector<Op> operations() {
    Mgr& m = Mgr::Instance();
    const std::string big(20000, 'x');
    // A nullptr passed with an ad call is recorded as an empty text. Callbacks are not among the
    // recorded arguments, so AddAdListener shows the position alone and AddNtpListener shows
    // nothing. RemoveAbListener and AddNtpListener are called on the proxy itself, which keeps the
    // manager's own handling out of the comparison.
    return {
        {"On", none([&m] { m.On("GameEnter"); }), "On", {"GameEnter"}, "", ""},
        {"LoadAd", none([&m] { m.LoadAd(0); }), "LoadAd", {"0"}, "", ""},
        {"LoadRewardAd", none([&m] { m.LoadRewardAd(INT_MAX); }), "LoadRewardAd", {"2147483647"}, "", ""},
        {"HadCache", [&m] { return flag(m.HadCache(-1)); }, "HadCache", {"-1"}, "true", "false"},
        {"Load2ShowAd",
         [&m] { return flag(m.Load2ShowAd(3, nullptr, {})); },
         "Load2ShowAd",
         {"3", ""},
         "false",
         "false"},
        {"ShowOpenAd",
         [&m] { return flag(m.ShowOpenAd(4, nullptr, {})); },
         "ShowOpenAd",
         {"4", ""},
         "false",
         "false"},
        {"ShowAd", [&m] { return flag(m.ShowAd(5, nullptr, {})); }, "ShowAd", {"5", ""}, "false", "false"},
        {"ShowRewardAd",
         [&m] { return flag(m.ShowRewardAd(21, nullptr, {}, {})); },
         "ShowRewardAd",
         {"21", ""},
         "true",
         "false"},
        {"Load2ShowRewardAd",
         none([&m] { m.Load2ShowRewardAd(22, nullptr, {}, {}); }),
         "Load2ShowRewardAd",
         {"22", ""},
         "",
         ""},
        {"Load2ShowBanner",
         none([&m] { m.Load2ShowBanner(INT_MIN, nullptr); }),
         "Load2ShowBanner",
         {"-2147483648", ""},
         "",
         ""},
        {"AdPageShow", none([&m] { m.AdPageShow(7, nullptr); }), "AdPageShow", {"7", ""}, "", ""},
        {"AdPageClick", none([&m] { m.AdPageClick(8, nullptr); }), "AdPageClick", {"8", ""}, "", ""},
        {"SetBannerVisible", none([&m] { m.SetBannerVisible(true); }), "SetBannerVisible", {"true"}, "", ""},
        {"AddAdListener",
         none([&m] { m.AddAdListener(9, AdAction([](AdType) {})); }),
         "AddAdListener",
         {"9"},
         "",
         ""},
        {"PostAbRequest", none([&m] { m.PostAbRequest(""); }), "PostAbRequest", {""}, "", ""},
        {"AddAbListener",
         none([&m] { m.AddAbListener(kArabic, AbAction([](bool) {})); }),
         "AddAbListener",
         {kArabic},
         "",
         ""},
        {"RemoveAbListener",
         none([&m] { m.getBridge()->RemoveAbListener(kArabic); }),
         "RemoveAbListener",
         {kArabic},
         "",
         ""},
        {"AddNtpListener",
         none([&m] { m.getBridge()->AddNtpListener(Action([] {})); }),
         "AddNtpListener",
         {},
         "",
         ""},
        {"Track",
         none([&m] { m.Track(513, "win_" + kEmoji, R"({"t":")" + kThai + R"("})"); }),
         "Track",
         {"513", "win_" + kEmoji, R"({"t":")" + kThai + R"("})"},
         "",
         ""},
        {"Jump", none([&m] { m.Jump("Email", ""); }), "Jump", {"Email", ""}, "", ""},
        {"Is", [&m] { return flag(m.Is("NetworkOk")); }, "Is", {"NetworkOk"}, "true", "false"},
        {"getString",
         [&m] { return m.GetString("AnswerKey", kMixed); },
         "getString",
         {"AnswerKey", kMixed},
         kMixed,
         ""},
        {"getInt",
         [&m] { return std::to_string(m.GetInt("BigInt")); },
         "getInt",
         {"BigInt"},
         "-2147483648",
         "0"},
        {"getLong",
         [&m] { return std::to_string(m.GetLong("CurrentNtpTime")); },
         "getLong",
         {"CurrentNtpTime"},
         "9007199254740993",
         "0"},
        {"SetKeyVal", none([&m, big] { m.SetKeyVal(kThai, big); }), "SetKeyVal", {kThai, big}, "", ""},
        {"SetObject", none([&m] { m.SetObject("Nothing", std::any()); }), "SetObject", {"Nothing"}, "", ""},
    };
}

TEST_F(JavaBridge, EveryNativeOperationIsRecordedWithItsArgumentsAndAnswered) {
    // An answer is filed under the method name and its key, joined by a colon, and is given as
    // text for numbers too. The int is the smallest there is. The long is 2^53 + 1, which a double
    // cannot hold, so a detour through double would show.
    call("answer", {std::string("getString:AnswerKey"), kMixed});
    call("answer", {std::string("getInt:BigInt"), std::string("-2147483648")});
    call("answer", {std::string("getLong:CurrentNtpTime"), std::string("9007199254740993")});
    start();
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        const int before = recorded();
        EXPECT_EQ(op.run(), op.answer);
        // Reads the calls made since the count was taken and compares the last one, as an
        // operation may make other native calls before its own. The check for an empty list has to
        // come first, because back() on an empty array is undefined.
        const auto r = record(before);
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(r.back()["method"], op.method);
        EXPECT_EQ(r.back()["args"].get<std::vector<std::string>>(), op.args);
    }
    frame();  // the callbacks the layer made meanwhile run without trouble
}

TEST_F(JavaBridge, JavaExceptionsAreLoggedAndAnsweredWithTheDefault) {
    start();
    // The star makes the native methods throw. It is set after start(), because an exception from
    // the first On would put the empty proxy in place and nothing would reach Java.
    call("fail", {std::string("*")});
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        // A failed call gives false, 0 or an empty text, which could also be a real answer; the
        // log line checked next is what tells the two apart.
        EXPECT_EQ(op.run(), op.fallback);
        EXPECT_TRUE(loggedPrefix("SdkMgr: native " + op.method +
                                 " failed: java.lang.IllegalStateException: native " + op.method +
                                 " failed"));
    }
    call("fail", {std::string()});  // the exception was cleared: the bridge works on
    EXPECT_TRUE(Mgr::Instance().Is("NetworkOk"));
}

TEST_F(JavaBridge, CallbacksComeFromJavaThreadsAndRunOnTheMainThread) {
    start();
    const auto main = std::this_thread::get_id();
    std::vector<std::string> seen;
    // Marks a callback that ran on another thread in its text, so the comparison of seen at the
    // end checks the thread along with the order and the values.
    auto note = [&](std::string what) {
        seen.push_back(std::this_thread::get_id() == main ? what : what + " OFF THE MAIN THREAD");
    };
    std::vector<AdType> adTypes;
    Mgr::Instance().AddAdListener(21, AdAction([&](AdType t) { adTypes.push_back(t); }));

    Mgr::Instance().ShowRewardAd(21, nullptr, Action([&] { note("reward"); }), Action([&] { note("fail"); }));
    // This does not depend on how fast the layer is: even a callback that has already come in
    // waits in the queue until frame().
    EXPECT_TRUE(seen.empty()) << "nothing runs on the layer's thread";
    frame();
    // From here on a rewarded request ends in a failure report, which is where the single fail in
    // seen comes from.
    call("refuseRewardAds", {true});
    Mgr::Instance().Load2ShowRewardAd(21, nullptr, Action([&] { note("reward"); }),
                                      Action([&] { note("fail"); }));
    Mgr::Instance().ShowAd(5, nullptr, Action([&] { note("closed"); }));
    call("fireAd", {21, std::string("reward")});  // a stray report after the failure pays nothing
    frame();

    Mgr::Instance().AddAbListener("eid2", AbAction([&](bool cache) { note("ab " + flag(cache)); }));
    call("fireAb", {std::string("eid2"), true});
    // There is no listener for this name, so the report leaves no entry; seen holds one ab line
    // for the two reports.
    call("fireAb", {std::string("other"), false});
    // The time has to count as unknown before the listener is added, so that the action waits for
    // the callback. Run at once, ntp would stand before ab true in seen.
    call("answer", {std::string("Is:InitNtpTime"), std::string("false")});
    Mgr::Instance().AddNtpListener(Action([&] { note("ntp"); }));
    // Registering brings a report of its own with share type 2, so two fireShare calls lead to
    // three share lines. The two flags are left out of the noted text.
    Mgr::Instance().SetFissionListener(ShareAction(
        [&](ShareType t, int rewardType, double rewardVal, int animType, bool, bool, double balance) {
            note("share " + std::to_string(static_cast<int>(t)) + " " + std::to_string(rewardType) + " " +
                 std::to_string(rewardVal) + " " + std::to_string(animType) + " " + std::to_string(balance));
        }));
    call("fireShare", {std::string("reward"), 2.0, 1.5, 0.0});
    // Here the 3 arrives as the animation type, while reward type 2 and value 1.5 are still those
    // of the report before. Swapping the two calls would change the expected lines.
    call("fireShare", {std::string("icon"), 3.0, 0.0, 0.0});
    frame();

    EXPECT_EQ(seen, (std::vector<std::string>{
                        "reward", "fail", "closed", "ab true", "ntp",
                        "share 2 0 0.000000 0 10.000000",  // the switch state on registration
                        "share 0 2 1.500000 0 10.000000",  // a reward animation
                        "share 1 2 1.500000 3 10.000000",  // an icon animation
                    }));
    // The first three come from the rewarded show, AdFail from the refused request and the last
    // AdReward from the stray report. The listener hears that one although it pays nothing. The
    // close of position 5 is not heard here.
    EXPECT_EQ(adTypes, (std::vector<AdType>{AdType::AdShow, AdType::AdReward, AdType::AdClose, AdType::AdFail,
                                            AdType::AdReward}));
    // The ads proxy names the thread it was called on: the layer's, not the game's.
    std::ostringstream mainName;
    mainName << main;
    bool fromJava = false;
    // The tag covers the line up to the thread's name, so what is left can be compared with the
    // main thread's. Without such a line fromJava stays false and the check fails.
    for (const auto& t : logTexts())
        if (const std::string tag = "SdkMgr:--OnAdShow,21--thread:"; t.rfind(tag, 0) == 0)
            fromJava = t.substr(tag.size()) != mainName.str();
    EXPECT_TRUE(fromJava);
}

TEST_F(JavaBridge, StartupFailuresFallBackToTheEmptyProxy) {
    struct Case {
        const char* name;
        // An empty classList or failing leaves that part of the layer as the reset made it, so
        // each case breaks one thing.
        std::string classList, failing, error;
    };
    // The second class exists but has no sInstance field, so it fails one step later than the
    // missing class. The class list error is worded by the game's side, while the others are Java
    // exceptions with their class and message.
    const Case cases[] = {
        {"bridge class missing", R"({"bridge":"org.onepath.sdk.Nowhere"})", "",
         "java.lang.ClassNotFoundException: org.onepath.sdk.Nowhere"},
        {"no sInstance", R"({"bridge":"org.onepath.engine.GamePlayer"})", "",
         "java.lang.NoSuchFieldException: sInstance"},
        {"class list not JSON", "org.onepath.Activity@1f", "", "class list is not a JSON object"},
        {"first On throws", "", "On", "java.lang.IllegalStateException: native On failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mgr::Instance().ResetForTest();
        SdkAb::ResetForTest();
        TestMgr::Instance().ResetForTest();
        // Comes before the case's own settings, which would be lost with the old layer object if
        // they were made first.
        call("reset");
        if (!c.classList.empty()) call("setClassList", {c.classList});
        if (!c.failing.empty()) call("fail", {c.failing});
        logFrom = eng::Log::next();
        Sdk::OnGameInit();
        EXPECT_TRUE(Sdk::IsEmptyPackage());
        bool errorLine = false;
        // The line is found by its fixed beginning and then searched for the expected cause. If it
        // was not written at all, errorLine stays false.
        for (const auto& l : eng::Log::since(logFrom))
            if (l.text.rfind("SdkMgr: the native layer did not start: ", 0) == 0)
                errorLine = l.text.find(c.error) != std::string::npos;
        EXPECT_TRUE(errorLine) << c.error;
    }
}

TEST_F(JavaBridge, VibrationAndOrientationReachTheActivity) {
    start();
    Util::Instance().Vibrate(10);
    // On Android, -1 as the repeat index means that the pattern is played once.
    Util::Instance().Vibrate(std::vector<long>{0, 1, 5, 1}, -1);
    Util::Instance().Cancel();
    NativeDevice::SetAutoRotation(true);
    auto activity = jni::as<jni::JRef>(
        env->FindClass(jni::kPlayerClass)->GetStatic("currentActivity", JType::Object), "activity");
    // In Android's numbering 4 is the orientation that follows the sensor and 1 is portrait, so
    // switching rotation off pins the screen upright.
    EXPECT_EQ(activity->Call("getRequestedOrientation", JType::Int, {}), JValue(4));
    NativeDevice::SetAutoRotation(false);
    EXPECT_EQ(activity->Call("getRequestedOrientation", JType::Int, {}), JValue(1));
    auto vibrator =
        jni::as<jni::JRef>(activity->Call("getSystemService", JType::Object, {std::string("vibrator")}), "v");
    // Three calls leave three entries in the order they were made; the pattern of four steps
    // counts as one.
    EXPECT_EQ(vibrator->Call("calls", JType::String, {}), JValue(std::string("vibrate 10,vibrate 2,cancel")));
}

TEST_F(JavaBridge, AnyThreadMayCallAndWrongCallsAreJavaErrors) {
    start();
    auto l = layer();
    // Counts the live Java threads that carry the name onepath-native. The main thread is not
    // among them, since the count is 0 once the worker has ended.
    auto attached = [&] { return l->Call("liveThreads", JType::Int, {std::string("onepath-native")}); };
    std::string fromWorker;
    JValue whileRunning;
    // The worker asks for the count itself, after its first bridge call, so it is certain to be
    // attached and alive at that moment.
    std::thread([&] {
        fromWorker = Mgr::Instance().GetString("SysCountryCode", "");
        whileRunning = attached();
    }).join();
    EXPECT_EQ(fromWorker, "US") << "a thread of the game's is attached on first use";
    EXPECT_EQ(whileRunning, JValue(1));
    EXPECT_EQ(attached(), JValue(0)) << "and detached when it ends";
    // Calls made directly on a Java object throw JavaError, whereas calls through the manager log
    // the failure and give the default.
    EXPECT_THROW(l->Call("NoSuchMethod", JType::Void, {}), jni::JavaError);
    EXPECT_THROW(l->Call("getInt", JType::String, {std::string("k")}), jni::JavaError)
        << "result kind checked";
    EXPECT_THROW(env->FindClass("org.onepath.Nowhere"), jni::JavaError);
    EXPECT_THROW(env->NewProxy("org.onepath.sdk.SdkBridge", std::make_shared<AbAndroidCallbackImp>("x")),
                 jni::JavaError)
        << "a class is no interface";
    // JNI does not allow ordinary calls while a Java exception is pending, so this good answer
    // shows that the failures above were cleared.
    EXPECT_EQ(l->Call("getInt", JType::Int, {std::string("FullAdTimes")}), JValue(0))
        << "and it works on after";
}

}  // namespace
