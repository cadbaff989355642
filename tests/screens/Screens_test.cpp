// The start-up and title screens: their shipped templates, the balance texts, link titles and
// the settings toggle rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameComponents.h"
#include "app/ShippedPanels.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/ScreenFlow.h"
#include "screens/MenuPanel60.h"
#include "screens/TitlePanel60.h"
#include "ui/PUIBase60.h"

namespace {

using ScreensTest = ShippedPanels;

// Every node a screen names exists, so a renamed node fails here rather than on a device.
TEST_F(ScreensTest, ShippedTemplatesBindCompletely) {
    ASSERT_NO_FATAL_FAILURE(ExpectBindsCompletely({PUITYPE60::LoadPanel60, PUITYPE60::AgreementPanel60,
                                                   PUITYPE60::MenuPanel60, PUITYPE60::TitlePanel60}));
    auto menu = eng::Resources::load<eng::Template>("UIPrefabs/MenuPanel60");
    const auto* m = menu->root().GetComponent<MenuPanel60>();
    for (const auto* pictures :
         {&m->musicSprites, &m->soundSprites, &m->shakeSprites, &m->emojiSprites, &m->switchSprites}) {
        ASSERT_EQ(pictures->size(), 2u) << "each toggle needs its off and on picture";
        EXPECT_NE((*pictures)[0], (*pictures)[1]);
    }
}

TEST(TitleBalanceText, StoredFormatsAndTruncation) {
    // The stored format decides about trailing zeros: "0.##" turns 12.5 into "12.5", while "0.00"
    // keeps two places and gives "12.50".
    struct Case {
        float value;
        const char* format;
        const char* shown;
    } cases[] = {
        {12.5f, "0.##", "12.5"},
        {3.f, "0.##", "3"},
        {12.5f, "0.00", "12.50"},
        {0.f, "0.###", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitlePanel60::MoneyText(c.value, c.format), c.shown) << c.value << " " << c.format;
    // The fraction is cut off, not rounded: 123.9 shows 123, and anything below 1 shows 0.
    EXPECT_EQ(TitlePanel60::AmazonText(123.9f), "123");
    EXPECT_EQ(TitlePanel60::AmazonText(0.99f), "0");
}

// The link's kind is found from its visible title alone, so each translation has to be recognised
// as a string of its own.
TEST(ConsentLinks, TitlesInEveryLanguageAndNothingElse) {
    using screens::LinkKind;
    struct Case {
        const char* text;
        LinkKind kind;
    } cases[] = {
        {"Privacy Policy", LinkKind::Privacy},
        {"политика конфиденциальности", LinkKind::Privacy},
        {"秘密規約", LinkKind::Privacy},
        {"Terms of Use", LinkKind::Terms},
        {"Conditions d'utilisation", LinkKind::Terms},
        {"ข้อตกลงผู้ใช้", LinkKind::Terms},
        {"privacy policy", LinkKind::None},  // titles match exactly
        {"Privacy Policy ", LinkKind::None},
        {"", LinkKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(screens::ClassifyLink(c.text), c.kind) << c.text;
}

TEST_F(ScreensTest, ToggleStoresOnOnlyBelowOne) {
    // When stored is false the key is missing and before is not used. The toggle then gives 0, so
    // a missing key behaves like one that is on. Stored 5 also counts as on and becomes 0, while
    // -2 counts as off and becomes 1.
    struct Case {
        bool stored;
        int before;
        int after;
    } cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 1}, {true, 5, 0}, {true, -2, 1}};
    for (const Case& c : cases) {
        eng::Prefs::DeleteKey("Music");
        if (c.stored) eng::Prefs::SetInt("Music", c.before);
        EXPECT_EQ(MenuPanel60::ToggleKey("Music"), c.after) << c.before;
        // The fallback 99 is no valid result, so a toggle that returned the value without storing
        // it would fail here.
        EXPECT_EQ(eng::Prefs::GetInt("Music", 99), c.after);
    }
}

}  // namespace
