// The developer panel over its shipped template: its place in the start scene, that coming into
// being stores nothing, and what its controls change (ads, levels, balances, the reward share).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameComponents.h"
#include "common/localization/Localization.h"
#include "devtools/DemoPanel60.h"
#include "devtools/TestPanel65.h"
#include "economy/Data60.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/GameManager60.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"
#include "sdk/ads/AdsConfig.h"
#include "state/PrefKey.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(ONEPATH_SOURCE_DIR) / "assets";

// Gives a placeholder for a missing button or text, so that a comparison fails with a readable
// message instead of a null access.
std::string labelOf(const eng::Ref<eng::Button>& b) {
    const eng::Text* t = b ? b->node()->child(0)->GetComponent<eng::Text>() : nullptr;
    return t ? t->text : std::string("<no label>");
}

// Runs the button's handlers directly, with no touch or hit test in between. The button must
// exist.
void press(const eng::Ref<eng::Button>& b) {
    b->onClick.Invoke();
}

// The listener is handed the text read back from the field, so it sees what the field really holds
// after setText.
void enter(const eng::Ref<eng::InputField>& f, const std::string& text) {
    f->setText(text);
    f->onEndEdit.Invoke(f->text());
}

// Compares all the value fields, not just the one the type selects. It lives in this unnamed
// namespace, where EXPECT_EQ's templates would not find it, so the tests use it inside
// EXPECT_TRUE.
bool operator==(const eng::PrefEntry& a, const eng::PrefEntry& b) {
    return a.key == b.key && a.type == b.type && a.intValue == b.intValue && a.floatValue == b.floatValue &&
           a.stringValue == b.stringValue;
}

class TestPanelTest : public SdkFixture {
protected:
    // Components are registered and the folders configured before the engine is made and any
    // template is loaded. The process id in the folder name keeps test programs running side by
    // side from sharing stored values.
    void SetUp() override {
        SdkFixture::SetUp();
        RegisterGameComponents();
        data_ = fs::temp_directory_path() / ("op_testpanel_" + std::to_string(::getpid()));
        eng::Application::configure(data_, kAssets);
        eng::Resources::setRoot(kAssets / "Resources");
        engine_ = std::make_unique<eng::Engine>();
    }
    // The engine goes first, while the resources and paths it was built with are still in place.
    // The data folder is removed only after the application has been pointed away from it.
    void TearDown() override {
        engine_.reset();
        eng::Resources::clearCache();
        eng::Application::configure({}, {});
        AdsData::ReloadForTest();
        fs::remove_all(data_);
        SdkFixture::TearDown();
    }
    // The panel as the start scene makes it, the first time developer mode shows it.
    TestPanel65* create() {
        // These are EXPECT checks because the ASSERT macros need a function that returns void. A
        // failure therefore comes back as null, and each test asserts the pointer before using it.
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/TestPanel65");
        EXPECT_TRUE(t && t->ok());
        if (!t) return nullptr;
        for (const auto& e : t->errors()) ADD_FAILURE() << e;
        eng::Node* n = t->instantiate(nullptr);
        return n ? n->GetComponent<TestPanel65>() : nullptr;
    }

    fs::path data_;
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(TestPanelTest, StartSceneHoldsItHiddenInTheDeveloperModeList) {
    auto scene = eng::Resources::load<eng::Template>("Scenes/Start");
    ASSERT_TRUE(scene);
    for (const auto& e : scene->errors()) ADD_FAILURE() << e;
    // The template's own nodes are examined here, without instantiating the scene.
    const auto* gm = scene->root().GetComponentInChildren<GameManager60>(true);
    ASSERT_TRUE(gm);
    ASSERT_EQ(gm->testPanel.size(), 1u);
    ASSERT_TRUE(gm->testPanel[0]);
    EXPECT_TRUE(gm->testPanel[0]->GetComponent<TestPanel65>());
    EXPECT_FALSE(gm->testPanel[0]->activeSelf()) << "developer mode shows it; players never see it";

    auto demo = eng::Resources::load<eng::Template>("UIPrefabs/DemoPanel60");
    ASSERT_TRUE(demo);
    for (const auto& e : demo->errors()) ADD_FAILURE() << e;
    const auto* d = demo->root().GetComponent<DemoPanel60>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->UIType, PUITYPE60::DemoPanel60);
    EXPECT_TRUE(d->closeBtn);
}

TEST_F(TestPanelTest, CreatingItStoresNothingAndShowsTheStoredState) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> ints;
        const char* guidance;
        const char* ad;
        const char* cash;
    } cases[] = {
        {"fresh player", {}, "评分引导AB:连接", "广告开关:开", "提现流程:连接"},
        {"all overridden",
         {{"GuidanceScoreSwitch", 1},
          {"GuidanceScoreState", 0},
          {"GameCurrencySwitch", 1},
          {"GameCurrencyState", 1},
          {"BoxSwitch", 1},
          {"BoxState", 0},
          {"BoxIntervalSwitch", 1},
          {"BoxIntervalIndex", 5},
          {"KeySwitch", 0},
          {"ADSwitch", 2},
          {"FloatingBaseState", 0}},
         "评分引导AB:断开",
         "广告开关:关",
         "提现流程:断开"},
        // Values no toggle would store are kept as they are, not stepped.
        {"odd values",
         {{"GuidanceScoreSwitch", 7}, {"ADSwitch", 0}, {"KeySwitch", 3}},
         "评分引导AB:连接",
         "广告开关:关",
         "提现流程:断开"},
    };
    // Each case starts from emptied prefs, and the snapshot is taken after its values are stored,
    // so a difference can only come from creating the panel. KeyState is set in all the cases as a
    // float, unlike the int switches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Prefs::DeleteAll();
        for (const auto& [k, v] : c.ints) eng::Prefs::SetInt(k, v);
        eng::Prefs::SetFloat("KeyState", 2.f);
        const std::vector<eng::PrefEntry> before = eng::Prefs::store().All();
        TestPanel65* p = create();
        ASSERT_TRUE(p);
        EXPECT_EQ(TestPanel65::Instance, p);
        const std::vector<eng::PrefEntry> after = eng::Prefs::store().All();
        // The sizes must match before the loop indexes both lists with the same counter.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << after[i].key;
        // For the odd values, guidance switch 7 counts as not overridden, ad switch 0 as off and
        // key switch 3 as overridden. The labels read them this way while the stored numbers stay
        // untouched.
        EXPECT_EQ(labelOf(p->guidanceScoreAB), c.guidance);
        EXPECT_EQ(labelOf(p->adSwitch), c.ad);
        EXPECT_EQ(labelOf(p->cashSwitchBtn), c.cash);
        EXPECT_EQ(labelOf(p->languageAB), "语言状态:英语");
        // The panel must be gone at once, because the next case creates its own and expects
        // Instance to point to that one.
        eng::DestroyImmediate(p->node());
        EXPECT_FALSE(TestPanel65::Instance);
    }
}

// Each adjust button is pressed twice, before and after its override is turned on, and only the
// second press may store a state.
TEST_F(TestPanelTest, AdjustButtonsActOnlyWhileTheirSwitchIsOverridden) {
    TestPanel65* p = create();
    ASSERT_TRUE(p);
    struct Case {
        // Pointers to members let one loop drive three pairs of buttons on the same panel.
        eng::Ref<eng::Button> TestPanel65::*ab;
        eng::Ref<eng::Button> TestPanel65::*adjust;
        const char* stateKey;
        int stateDefault;
    } cases[] = {
        {&TestPanel65::guidanceScoreAB, &TestPanel65::guidanceScoreAdjust, "GuidanceScoreState", 1},
        {&TestPanel65::netGainAB, &TestPanel65::netGainAdjust, "GameCurrencyState", 0},
        {&TestPanel65::boxAB, &TestPanel65::boxAdjust, "BoxState", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateKey);
        press(p->*c.adjust);
        EXPECT_FALSE(eng::Prefs::HasKey(c.stateKey)) << "the remote value rules: nothing to adjust";
        press(p->*c.ab);
        press(p->*c.adjust);
        // The first step starts from the default: guidance goes from 1 to 0 and the currency from
        // 0 to 1. The fallback of -1 keeps a missing key from passing as a stored 0.
        EXPECT_EQ(eng::Prefs::GetInt(c.stateKey, -1), 1 - c.stateDefault);
    }
    // All three labels read off although the stored states are 0, 1 and 0, because the currency
    // state is reversed.
    EXPECT_EQ(labelOf(p->guidanceScoreAdjust), "引导评分状态:关");
    EXPECT_EQ(labelOf(p->netGainAdjust), "网赚开关状态:关");
    EXPECT_EQ(labelOf(p->boxAdjust), "宝箱开关状态:关");

    // The withdrawal flow: the state steps only while the flow is overridden.
    press(p->cashStateBtn);
    EXPECT_FALSE(eng::Prefs::HasKey("KeyState"));
    press(p->cashSwitchBtn);
    // The first press stores 0, which is the overridden value for this switch.
    EXPECT_EQ(eng::Prefs::GetInt("KeySwitch", -1), 0);
    press(p->cashStateBtn);
    // With nothing stored the state counts as 1, so one step gives 2. Had it counted as 0, the
    // step would have given 1.
    EXPECT_EQ(eng::Prefs::GetFloat("KeyState"), 2.f);
    EXPECT_EQ(labelOf(p->cashStateBtn), "提现流程:广告");
    EXPECT_TRUE(loggedPrefix("7777:2"));
}

// A fresh player has ads on, so the first press turns them off and the second turns them on again.
// The ads are initialised before the panel is created, and the same panel serves both steps.
TEST_F(TestPanelTest, AdSwitchTurnsRewardedAdsOffAndOn) {
    AdsData::ReloadForTest();
    Sdk::OnGameInit();
    AdsManager::InitOpenAds();
    AdsManager::Init();
    TestPanel65* p = create();
    ASSERT_TRUE(p);
    struct Step {
        const char* label;
        bool paidAtOnce;
    } steps[] = {{"广告开关:关", true}, {"广告开关:开", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        press(p->adSwitch);
        EXPECT_EQ(labelOf(p->adSwitch), s.label);
        // The recorded calls pile up over both steps, so each step compares with the count taken
        // just before its own click.
        const std::size_t requests = calls("Load2ShowRewardAd").size();
        int reward = 0;
        AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
        // Off: paid at once without asking the native layer; on: the native layer is asked.
        if (s.paidAtOnce) {
            EXPECT_EQ(reward, 1);
        }
        // With ads off the count must stay the same; with ads on it must grow by exactly one.
        EXPECT_EQ(calls("Load2ShowRewardAd").size(), requests + (s.paidAtOnce ? 0u : 1u));
    }
}

TEST_F(TestPanelTest, EntriesStoreLevelBalancesAndTuning) {
    TestPanel65* p = create();
    ASSERT_TRUE(p);
    // Without a running game the jump only stores the level before the one to play.
    for (const char* refused : {"", "0", "x"}) enter(p->jumpLevelField, refused);
    // All three refused entries must leave the key absent, not merely set to 0.
    EXPECT_FALSE(eng::Prefs::HasKey("LevelIndex"));
    enter(p->jumpLevelField, "7");
    EXPECT_EQ(eng::Prefs::GetInt("LevelIndex"), 6);

    enter(p->moneyField, "1234.5");
    enter(p->amazonField, "800");
    // Text that is not a number leaves the balance at the 1234.5 entered before.
    enter(p->moneyField, "lots");
    EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 1234.5f);
    EXPECT_FLOAT_EQ(op::Get(op::keys::AmazonCount), 800.f);

    // A tuning value is taken only while its override is on; the floor keeps the raw text too.
    enter(p->lowestFiled, "0.5");
    EXPECT_FALSE(eng::Prefs::HasKey("GuidanceScoreLocal"));
    // A refused entry is also wiped from the field, which goes back to the value in force.
    EXPECT_EQ(p->lowestFiled->text(), "0.001");
    press(p->lowestAB);
    EXPECT_EQ(labelOf(p->lowestAB), "钻石最低产出数量AB:断开");
    enter(p->lowestFiled, "0.50");
    // The one entry is kept twice, as the number 0.5 and as the typed text "0.50". The field shows
    // the text, so the trailing zero survives.
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("GuidanceScoreLocal"), 0.5f);
    EXPECT_EQ(eng::Prefs::GetString("Arg0"), "0.50");
    EXPECT_EQ(p->lowestFiled->text(), "0.50");
    press(p->baseAB);
    enter(p->baseFiled, "30");
    EXPECT_EQ(p->baseFiled->text(), "30");
    // A newly made Data60 picks up the 30, which shows that the entry reaches the reward tuning
    // and not just the field.
    EXPECT_FLOAT_EQ(Data60().tuning().base, 30.f);

    // The box interval field shows its caption; a whole number after it is stored.
    press(p->boxIntervalAB);
    enter(p->boxIntervalIndex, "宝箱间隔:6");
    EXPECT_EQ(eng::Prefs::GetInt("BoxIntervalIndex"), 6);
    // The reader accepts 0 as a whole number, so it is the panel that must turn it down and put
    // the caption with the old value back.
    enter(p->boxIntervalIndex, "0");
    EXPECT_EQ(eng::Prefs::GetInt("BoxIntervalIndex"), 6) << "a box every 0 levels is refused";
    EXPECT_EQ(p->boxIntervalIndex->text(), "宝箱间隔:6");
}

TEST_F(TestPanelTest, FoldButtonPutsTheControlsAwayAndBack) {
    TestPanel65* p = create();
    ASSERT_TRUE(p && p->foldBtn && p->content);
    // The controls start out shown, so the first press hides them. The label names what the next
    // press will do: unfold while hidden, fold while shown.
    for (auto [shown, label] : {std::pair{false, "展开"}, {true, "收起"}}) {
        press(p->foldBtn);
        EXPECT_EQ(p->content->activeSelf(), shown);
        EXPECT_EQ(labelOf(p->foldBtn), label);
    }
}

TEST_F(TestPanelTest, LanguageButtonWalksTheRing) {
    TestPanel65* p = create();
    ASSERT_TRUE(p);
    press(p->languageAB);
    EXPECT_EQ(eng::Prefs::GetString("Language"), "es");
    EXPECT_EQ(labelOf(p->languageAB), "语言状态:西班牙语");
    // Written straight to the prefs, so that the press starts from a code the ring does not
    // contain.
    eng::Prefs::SetString("Language", "xx");
    press(p->languageAB);
    EXPECT_EQ(eng::Prefs::GetString("Language"), "xx") << "an unknown language is left alone";
    // The language outlives the panel, so it is set back for the tests that follow.
    Localization::SetLanguage("en");
}

TEST_F(TestPanelTest, RewardCalculationFeedsTheOutputLabels) {
    TestPanel65* p = create();
    ASSERT_TRUE(p);
    // This object is separate from the panel. Its results still reach the labels because
    // outputSink is shared by the whole class, which is why the panel has to exist first.
    Data60 data;
    data.levelIndexSource = [] { return 5; };
    eng::Prefs::SetFloat("MoneyCount", 9000.f);
    // With 9000 held and a goal of 10000 the distance is 1000, and a third of it is the 333.33334
    // shown.
    data.OutputDollars(false, true);  // a gift: a third of the distance, not damped yet
    EXPECT_EQ(p->outPutBtn->text, "原产出：333.33334");
    EXPECT_EQ(p->outPutMulti->text, "倍率：1");
    eng::Prefs::SetFloat("MoneyCount", 9990.f);
    data.SubsectionValue(30.f, 10000.f);
    // The first label keeps the amount passed in, 30, and the damping appears only in the
    // multiplier label.
    EXPECT_EQ(p->outPutBtn->text, "原产出：30");
    EXPECT_EQ(p->outPutMulti->text, "倍率：0.4");
    eng::DestroyImmediate(p->node());
    // The sink must go with the panel, or a later calculation would report to labels that no
    // longer exist.
    EXPECT_FALSE(Data60::outputSink) << "without the panel nothing is reported";
}

}  // namespace
