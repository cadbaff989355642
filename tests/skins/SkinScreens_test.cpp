// The skin screens' shipped templates and texts: every field a screen names exists, the help
// text is complete in every served language, Arabic is right-aligned.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/GameComponents.h"
#include "app/ShippedPanels.h"
#include "common/localization/Localization.h"
#include "engine/platform/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "skins/DebrisExplainPanel60.h"
#include "skins/SkinInfo60.h"
#include "skins/SkinPanel60.h"
#include "ui/PUIBase60.h"

namespace {

class SkinScreensTest : public ShippedPanels {
protected:
    void SetUp() override {
        ShippedPanels::SetUp();
        eng::Application::configure(
            std::filesystem::temp_directory_path() / ("op_skin_screens_" + std::to_string(::getpid())),
            std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets");
        Localization::Reset();
    }
    void TearDown() override {
        Localization::Reset();
        ShippedPanels::TearDown();
    }
};

TEST_F(SkinScreensTest, ShippedTemplatesBindCompletely) {
    // A fatal assertion inside a helper returns from that helper alone; this wrapper ends the test
    // too, before the lookups below rely on the templates.
    ASSERT_NO_FATAL_FAILURE(
        ExpectBindsCompletely({PUITYPE60::SkinPanel60, PUITYPE60::InquriyGetSkinPanel60,
                               PUITYPE60::DebrisExplainPanel60, PUITYPE60::AwardExplainPanel60}));
    // Three pages of the four skins, each card on the theme of its page and its own skin.
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/SkinPanel60");
    const auto* skin = t->root().GetComponent<SkinPanel60>();
    ASSERT_EQ(skin->mainBtn.size(), 3u);
    ASSERT_EQ(skin->titleBtnTra.size(), 3u);
    for (int page = 0; page < SkinPanel60::kPages; ++page) {
        // Searches the template itself, without instantiating it; true includes inactive nodes, so
        // hidden pages are counted too.
        const auto cards = skin->Page(page)->GetComponentsInChildren<SkinInfo60>(true);
        ASSERT_EQ(cards.size(), 4u) << page;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cards[static_cast<std::size_t>(i)]->index, i);
            // The theme stored on a card is a slot number, not the page position; kPageSlot
            // translates between them.
            EXPECT_EQ(static_cast<int>(cards[static_cast<std::size_t>(i)]->skinGameType),
                      SkinPanel60::kPageSlot[page]);
        }
    }
}

TEST_F(SkinScreensTest, HelpTextIsCompleteInEveryServedLanguage) {
    for (const char* lang : {"en", "th", "vi", "in", "ms", "pt"}) {
        SCOPED_TRACE(lang);
        Localization::SetLanguage(lang);
        // The text keys are numbered from 1, so the loop includes kLines.
        for (int i = 1; i <= DebrisExplainPanel60::kLines; ++i)
            EXPECT_FALSE(Localization::GetValue("实物碎片提现说明界面内容" + std::to_string(i)).empty()) << i;
        const std::string text = DebrisExplainPanel60::HelpText();
        // Equal to kLines, not kLines - 1: the last line ends with a newline too. A translation
        // with a line break of its own would also fail here.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), DebrisExplainPanel60::kLines);
        for (const char* key : {"SkinClaimTitle", "SkinClaimHint", "SkinComplete", "SkinNoClaims",
                                "SkinTheme0", "SkinTheme5", "AwardExplain1", "AwardExplain5"})
            EXPECT_FALSE(Localization::GetValue(key).empty()) << key;
    }
}

TEST(DebrisExplainAlignment, RightForArabicOnly) {
    using eng::TextAnchor;
    // Just the horizontal side flips; the text stays vertically centred.
    EXPECT_EQ(DebrisExplainPanel60::Alignment("ar", TextAnchor::MiddleLeft), TextAnchor::MiddleRight);
    for (const char* lang : {"en", "th", "pt", "fr"})
        EXPECT_EQ(DebrisExplainPanel60::Alignment(lang, TextAnchor::MiddleLeft), TextAnchor::MiddleLeft)
            << lang;
}

}  // namespace
