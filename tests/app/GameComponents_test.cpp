// The start-up templates create the economy's services by name, set their scene settings and
// copy them when instancing.

#include "app/GameComponents.h"

#include <gtest/gtest.h>

#include "common/localization/LocalizationText.h"
#include "economy/Data60.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ComponentRegistry.h"

namespace {

// A reader with nothing behind it: node and resource lookups come back empty, and complaints are
// collected so that the test can require that there were none.
struct RecordingReader : eng::FieldReader {
    eng::Node* resolve(eng::Node*, std::string_view) override { return nullptr; }
    std::shared_ptr<void> resource(std::type_index, std::string_view) override { return {}; }
    void error(std::string what) override { errors.push_back(std::move(what)); }
    std::vector<std::string> errors;
};

TEST(GameComponents, TemplatesCreateSetAndCopyThem) {
    eng::Prefs::openInMemory();
    RegisterGameComponents();
    for (const char* name : {"Data60", "AwardGameTypes60", "OrderManager60", "DataManager60", "TimeTool60"}) {
        const auto* entry = eng::ComponentRegistry::find(name);
        ASSERT_NE(entry, nullptr) << name;
        auto c = entry->create();
        ASSERT_NE(c, nullptr) << name;
        // Instancing copies components through clone, so a service that can be created but not
        // copied would fail here.
        EXPECT_NE(c->clone(), nullptr) << name;
    }

    const auto* entry = eng::ComponentRegistry::find("Data60");
    auto c = entry->create();
    RecordingReader reader;
    // Asserted first because the next lines use the looked-up field without a check.
    ASSERT_NE(entry->field("usdLimit"), nullptr);
    EXPECT_TRUE(entry->field("usdLimit")->read(*c, eng::Json(12000), nullptr, reader));
    EXPECT_TRUE(entry->field("m_diamondInitial")->read(*c, eng::Json(8000.5), nullptr, reader));
    EXPECT_TRUE(reader.errors.empty());
    auto* data = dynamic_cast<Data60*>(c.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->usdLimit, 12000);
    // Exact comparison works because 8000.5 has an exact float form.
    EXPECT_EQ(data->m_diamondInitial, 8000.5f);
    auto copy = c->clone();
    // The copy has to carry the 12000 read from the scene, not the value a new Data60 starts with.
    EXPECT_EQ(dynamic_cast<Data60*>(copy.get())->usdLimit, 12000);
    EXPECT_FLOAT_EQ(dynamic_cast<Data60*>(copy.get())->aBManager.GetABState("钻石上限次数基数"), 20.f);
    eng::Prefs::close();
}

}  // namespace

namespace {

// The game's translated texts reach the screen through the right-to-left fix: a Hebrew line in
// visual order (its number keeping its own order), Latin texts and tags exactly as they were.
TEST(GameComponents, TranslatedTextsGoThroughTheRightToLeftFix) {
    eng::Prefs::openInMemory();
    RegisterGameComponents();
    ASSERT_TRUE(LocalizationText::shaper);
    EXPECT_EQ(LocalizationText::shaper("שלום 12"), "12 םולש");
    EXPECT_EQ(LocalizationText::shaper("<size=30>Level</size> 5"), "<size=30>Level</size> 5");
}

}  // namespace
