#include "common/localization/Localization.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "common/localization/LocalizationEvent.h"
#include "common/localization/LocalizationText.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The in-memory store keeps the tests away from real preferences and starts each one
        // without a stored language.
        eng::Prefs::openInMemory();
        dir = fs::temp_directory_path() / ("onepath_loc_" + std::to_string(getpid()));
        fs::create_directories(dir / "StreamingAssets" / "Localization");
        fs::create_directories(dir / "Resources");
        eng::Application::configure(dir / "data", dir);
        Localization::Reset();
        // The lambda reads the device field at each call, so a test can change the language after
        // set-up. It holds this fixture's pointer, which is why TearDown clears it.
        Localization::deviceLanguage = [this] { return device; };
        // Writing the table after Reset is in time, because nothing reads it before the first
        // lookup.
        write(R"({"Data":[
            {"Key":"Hello","English":"Hello","Portuguese":"Olá","Thai":"สวัสดี","Spanish":"Hola","Japanese":"こんにちは"},
            {"Key":"Twice","English":"first"},
            {"Key":"Twice","English":"second"}]})");
    }
    void TearDown() override {
        Localization::Reset();
        Localization::deviceLanguage = nullptr;
        fs::remove_all(dir);
        eng::Prefs::close();
    }
    void write(const std::string& text) {
        std::ofstream(dir / "StreamingAssets" / "Localization" / "Localization.json") << text;
    }

    fs::path dir;
    std::string device = "en";
};

TEST_F(LocalizationTest, TheLanguageComesFromTheStoreThenTheDeviceAndFallsBackToEnglish) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* device;
        const char* expected;
    };
    // Japanese has a text in the table but is not served, so ja reads English. A stored es also
    // gives English and does not fall through to the device's pt: a stored code wins even when it
    // is unserved.
    for (const Case& c : {Case{nullptr, "ja", "Hello"}, Case{nullptr, "th", "สวัสดี"}, Case{"pt", "th", "Olá"},
                          Case{"es", "pt", "Hello"}, Case{nullptr, "", "Hello"}}) {
        // Without Reset the language chosen for the previous row would stay in force, and without
        // DeleteKey its stored code would.
        Localization::Reset();
        eng::Prefs::DeleteKey("Language");
        if (c.stored) eng::Prefs::SetString("Language", c.stored);
        device = c.device;
        EXPECT_EQ(Localization::GetValue("Hello"), c.expected)
            << (c.stored ? c.stored : "-") << "/" << c.device;
        // Choosing at start-up stores nothing; only SetLanguage does.
        EXPECT_EQ(eng::Prefs::GetString("Language", "none"), c.stored ? c.stored : "none");
    }
}

TEST_F(LocalizationTest, SetLanguageStoresTheCodeAndUnservedCodesReadEnglishNowAndNextRun) {
    EXPECT_EQ(Localization::GetValue("Hello"), "Hello");
    Localization::SetLanguage("ar");
    // Within the run the unserved code stays current although texts read English.
    EXPECT_EQ(Localization::curLanguage, "ar");
    EXPECT_EQ(Localization::GetValue("Hello"), "Hello");
    Localization::SetLanguage("pt");
    EXPECT_EQ(Localization::GetValue("Hello"), "Olá");

    Localization::SetLanguage("ar");
    Localization::Reset();  // the next run
    EXPECT_EQ(Localization::GetValue("Hello"), "Hello");
    // Checked after a lookup, since that is what makes the choice at start-up. The stored ar is
    // now replaced by en as the current language.
    EXPECT_EQ(Localization::curLanguage, "en");
}

TEST_F(LocalizationTest, TheLastDuplicateWinsAndUnknownKeysAreEmpty) {
    EXPECT_EQ(Localization::GetValue("Twice"), "second");
    EXPECT_EQ(Localization::GetValue("Nope"), "");
}

TEST_F(LocalizationTest, AMissingOrBrokenTableLogsOnceAndGivesEmptyTexts) {
    // The first pass deletes the table file and the second writes a cut-off one in its place, so
    // absence and bad syntax are both covered.
    for (bool broken : {false, true}) {
        Localization::Reset();
        if (broken)
            write("{\"Data\": [ {\"Key\": ");
        else
            fs::remove(dir / "StreamingAssets" / "Localization" / "Localization.json");
        // Counts only error lines from the given log position on; other levels may appear without
        // affecting the result.
        auto errorsSince = [](std::uint64_t from) {
            int n = 0;
            for (const auto& l : eng::Log::since(from)) n += l.level == eng::LogLevel::Error;
            return n;
        };
        auto from = eng::Log::next();
        EXPECT_EQ(Localization::GetValue("Hello"), "");
        EXPECT_GE(errorsSince(from), 1) << broken;
        from = eng::Log::next();
        // The failed load is remembered until the next Reset, so repeated lookups do not flood the
        // log.
        EXPECT_EQ(Localization::GetValue("Hello"), "");  // not read again
        EXPECT_EQ(errorsSince(from), 0) << broken;
    }
}

TEST_F(LocalizationTest, LabelsFollowLanguageChangesWhileTheyLive) {
    std::string shown;
    LocalizationRepair repair{"Hello"};
    {
        // The repair's key replaces the one passed in, and the constructor shows the text at once
        // without waiting for a language change.
        LocalizationText label(
            "ignored", [&](const std::string& t) { shown = t; }, &repair);
        EXPECT_EQ(label.Key(), "Hello");
        EXPECT_EQ(shown, "Hello");
        Localization::SetLanguage("th");
        EXPECT_EQ(shown, "สวัสดี");
        Localization::SetLanguage("en");
        // The label keeps the pointer and reads the repair again whenever a key is set, so the
        // repair must outlive the label.
        repair.Key = "Twice";
        label.Key("anything");
        EXPECT_EQ(shown, "second");
    }
    shown.clear();
    Localization::SetLanguage("pt");
    EXPECT_EQ(shown, "");  // the destroyed label no longer listens
    // An empty registry shows that the destructor removed the listener, which would otherwise call
    // into a dead label.
    EXPECT_EQ(LocalizationEvent::ListenerCount(LocalizationEventType::ChangeLanguage), 0u);
}

TEST(LocalizationEventTest, BroadcastsInOrderAndRefusesUnknownRemovals) {
    const auto type = LocalizationEventType::ChangeLanguage;
    std::string calls;
    LocalizationEvent::CallBack a([&] { calls += "a"; });
    LocalizationEvent::CallBack b([&] { calls += "b"; });
    LocalizationEvent::BroadCast(type);  // nobody listens: nothing happens
    LocalizationEvent::AddListener(type, a);
    LocalizationEvent::AddListener(type, b);
    LocalizationEvent::BroadCast(type);
    EXPECT_EQ(calls, "ab");

    LocalizationEvent::CallBack stranger([] {});
    try {
        LocalizationEvent::RemoveListener(type, stranger);
        // FAIL records the failure and returns from the test, so the catch below does not swallow
        // it.
        FAIL() << "removing an unknown listener must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "移除失败，对应事件为空");
    }
    LocalizationEvent::RemoveListener(type, a);
    LocalizationEvent::RemoveListener(type, b);
    // The type has no listeners left, so removing even a once valid handler now gives the other
    // message, the one for an empty entry.
    try {
        LocalizationEvent::RemoveListener(type, a);
        FAIL() << "removing from an empty registry must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "移除失败，事件码为空");
    }
}

// The first label's refresh destroys the second (a screen rebuilding itself on a language
// change): the broadcast must not reach the destroyed label (under ASan this was a
// heap-use-after-free), and one added meanwhile waits for the next change.
TEST_F(LocalizationTest, ALabelDestroyedOrAddedDuringABroadcastIsNotCalledByIt) {
    std::unique_ptr<LocalizationText> second;
    std::unique_ptr<LocalizationText> late;
    int secondShown = 0, lateShown = 0;
    bool rebuild = false;
    LocalizationText first("Hello", [&](const std::string&) {
        if (!rebuild) return;
        second.reset();
        late = std::make_unique<LocalizationText>("Hello", [&](const std::string&) { ++lateShown; });
    });
    second = std::make_unique<LocalizationText>("Hello", [&](const std::string&) { ++secondShown; });
    secondShown = 0;
    rebuild = true;
    Localization::SetLanguage("th");
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondShown, 0);
    EXPECT_EQ(lateShown, 1);  // its own first refresh, not the broadcast
    rebuild = false;
    Localization::SetLanguage("en");
    EXPECT_EQ(lateShown, 2);
    late.reset();
    EXPECT_EQ(LocalizationEvent::ListenerCount(LocalizationEventType::ChangeLanguage), 1u);
}

}  // namespace
