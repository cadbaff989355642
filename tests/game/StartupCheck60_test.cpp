// The start-up check tells a file that is not there from one that is there but unusable, and its
// screen speaks the player's language even when the translation table is among the lost files.

#include "game/StartupCheck60.h"

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "common/localization/Localization.h"
#include "engine/ui/Text.h"

namespace {

class StartupCheck : public GameFixture {
protected:
    void TearDown() override {
        Localization::Reset();
        Localization::deviceLanguage = nullptr;
        GameFixture::TearDown();
    }
    // Every core template as a plain, well-formed one.
    void writeAllCoreTemplates() {
        for (const std::string& path : startup::CoreTemplates()) writeResource(path, R"({"name":"T"})");
    }
};

TEST_F(StartupCheck, AnAbsentFileIsMissingAndAnUnusableOneDamaged) {
    struct Case {
        const char* name;
        const char* file;     // the core template changed; null: all left well-formed
        const char* text;     // its text; null: removed
        const char* problem;  // the file the check names; null: none
        bool missing;
    } cases[] = {
        {"all present", nullptr, nullptr, nullptr, false},
        {"removed", "UIPrefabs/TitlePanel60", nullptr, "Resources/UIPrefabs/TitlePanel60.json", true},
        {"empty", "UIPrefabs/TitlePanel60", "", "Resources/UIPrefabs/TitlePanel60.json", false},
        {"an array", "Scenes/Start", "[]", "Resources/Scenes/Start.json", false},
        {"cut short", "UIPrefabs/SettlementPanel60", R"({"name":)",
         "Resources/UIPrefabs/SettlementPanel60.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Resources::clearCache();
        writeAllCoreTemplates();
        if (c.file && c.text) writeResource(c.file, c.text);
        if (c.file && !c.text)
            std::filesystem::remove(root / "assets/Resources" / (std::string(c.file) + ".json"));
        const auto p = startup::CheckCoreTemplates();
        if (!c.problem) {
            EXPECT_FALSE(p) << p->file;
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->file, c.problem);
        EXPECT_EQ(p->missing, c.missing) << p->why;
    }
}

TEST_F(StartupCheck, WithoutTheTranslationTableTheScreenStillSpeaksThePlayersLanguage) {
    engine = std::make_unique<eng::Engine>();
    Localization::deviceLanguage = [] { return std::string("th"); };
    eng::Node* screen =
        startup::ShowBrokenFile({"Resources/Scenes/Start.json", "the file is not there", true});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->find("Title")->GetComponent<eng::Text>()->text, "ไม่สามารถเริ่มเกมได้");
    EXPECT_EQ(screen->find("Detail")->GetComponent<eng::Text>()->text,
              "ไม่พบไฟล์ของเกม โปรดติดตั้งเกมใหม่\n\nResources/Scenes/Start.json");
}

// The built-in texts are the table's own, in every served language.
TEST(StartupTexts, TheBuiltInTextsAreTheShippedTablesEntries) {
    std::ifstream in(std::filesystem::path(ONEPATH_SOURCE_DIR) /
                     "assets/StreamingAssets/Localization/Localization.json");
    const auto table = nlohmann::json::parse(in);
    for (const LocalizationData& builtIn : startup::BuiltInTexts()) {
        SCOPED_TRACE(builtIn.Key);
        const nlohmann::json* shipped = nullptr;
        for (const auto& e : table["Data"])
            if (e["Key"] == builtIn.Key) shipped = &e;
        ASSERT_TRUE(shipped);
        for (const char* code : {"en", "th", "vi", "in", "ms", "pt"}) {
            LocalizationData columns;
            for (auto [field, member] : {std::pair{"English", &LocalizationData::English},
                                         {"Thai", &LocalizationData::Thai},
                                         {"Vietnamese", &LocalizationData::Vietnamese},
                                         {"Indonesian", &LocalizationData::Indonesian},
                                         {"Malay", &LocalizationData::Malay},
                                         {"Portuguese", &LocalizationData::Portuguese}})
                columns.*member = (*shipped)[field].get<std::string>();
            EXPECT_EQ(Localization::Column(builtIn, code), Localization::Column(columns, code)) << code;
        }
    }
}

}  // namespace
