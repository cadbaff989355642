// What the title bar does with a solved level when the economy is on but the reward is under
// the minimum: an interstitial, then the next level whether the ad showed or not, and never a
// settlement screen.

#include <filesystem>
#include <fstream>

#include "economy/ABManager60.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "screens/TitlePanel60.h"
#include "sdk/ads/AdsConfig.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

namespace {

// One interstitial for the abandoned reward; `firstSkipped` showings are held back by the
// first-showings filter.
std::string adsConfig(int firstSkipped) {
    std::string filters;
    // With no showings to skip the filter list stays empty, so the position has no first-showings
    // filter at all rather than one with a threshold of 0.
    if (firstSkipped > 0)
        filters =
            R"({"type": 1, "abKey": "win_test_first", "defaultValue": )" + std::to_string(firstSkipped) + "}";
    return R"({"serverIdKey": "ad_config", "adsIntervalKey": "win_test_interval", "fullAds": [
        {"adsName": "abandonDouble", "adsId": 10, "adsServerId": "fl_abandon_double", "adsFiletr": [)" +
           filters + "]}], \"rewardAds\": []}";
}

// Each case builds its own world with world(), runs gm->titlePlan() and looks at the level index,
// the cached settlement screen and the native call log.
class TitleWinTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        // The tests start at level 1 and can move on to level 2, so the level files are written
        // before any game starts.
        for (int file = 1; file <= 6; ++file) writeLevel(file, level(file, {7, 6, 0}, 1));
        BridgeSettings::SetProxyChoice(ProxyChoice::Default);
        Mgr::Instance().ResetForTest();
        Mgr::Instance().OnGameInit();
    }
    // The title bar leaves first, while the game world still exists. The config file has to be
    // gone before AdsData reloads, or the next test would start with this test's ads.
    void TearDown() override {
        if (title) title->OnExit();
        std::filesystem::remove(configFile());
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        Mgr::Instance().ResetForTest();
        BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
        GameFixture::TearDown();
    }
    std::filesystem::path configFile() const { return root / "assets/StreamingAssets/Config/AdsConfig.json"; }
    // Ads as configured (none when `config` is empty), the economy on, a title bar at level 1,
    // whose reward is a fixed 150.
    void world(const std::string& config, float minimum) {
        // A test may call this once per case, so the previous title bar is closed first. Clearing
        // the pointer keeps TearDown from calling OnExit on it a second time if a later step
        // fails.
        if (title) title->OnExit();
        title = nullptr;
        std::filesystem::remove(configFile());
        if (!config.empty()) {
            std::filesystem::create_directories(configFile().parent_path());
            std::ofstream(configFile()) << config;
        }
        // The order matters: the config is reread and the old positions dropped before Init sets
        // the ads up again.
        AdsData::ReloadForTest();
        AdsManager::ResetForTest();
        AdsManager::Init();

        gm = startGame(1);
        mgr = startPanels();

        op::Set(op::keys::GameCurrencySwitch, 1);
        op::Set(op::keys::GameCurrencyState, 0);
        // The minimum is set by the test and compared with the fixed reward of 150: 150.5 puts the
        // reward just under it, 150 exactly at it.
        data->aBManager.SetABSwitch(abname::MinOutput, false);
        data->aBManager.SetABLocal(abname::MinOutput, minimum);
        gm->levelIndex = 1;
        title = dynamic_cast<TitlePanel60*>(mgr->OpenUI(PUITYPE60::TitlePanel60));
        ASSERT_TRUE(title);
    }
    // Counts interstitial requests only, from a log position that the caller takes with
    // NativeCallLog::Next() before the action.
    int shownAds(std::uint64_t from) const {
        int n = 0;
        for (const auto& c : NativeCallLog::Since(from)) n += c.method == "Load2ShowAd" ? 1 : 0;
        return n;
    }

    GameManager60* gm = nullptr;
    PUIManager60* mgr = nullptr;
    TitlePanel60* title = nullptr;
};

TEST_F(TitleWinTest, RewardUnderTheMinimumGoesOnBehindAnInterstitialShownOrNot) {
    struct Case {
        const char* name;
        std::string config;
        int shown;
    };
    const Case cases[] = {{"interstitial shown", adsConfig(0), 1},
                          {"interstitial held back by its filter", adsConfig(5), 0},
                          {"no ads configured", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world(c.config, 150.5f);
        const std::uint64_t log = eng::Log::next(), calls = NativeCallLog::Next();
        gm->ShowLevelPlan();
        engine->runFrames(60);
        EXPECT_EQ(gm->levelIndex, 2);
        EXPECT_FALSE(mgr->Cached(PUITYPE60::SettlementPanel60));
        EXPECT_EQ(logged(log, "fl_abandon_double"), !c.config.empty()) << "the abandoned-reward interstitial";
        EXPECT_EQ(shownAds(calls), c.shown);
    }
}

TEST_F(TitleWinTest, RewardAtTheMinimumOpensTheSettlementInstead) {
    world(adsConfig(0), 150.f);
    const std::uint64_t calls = NativeCallLog::Next();
    gm->ShowLevelPlan();
    engine->runFrames(5);
    EXPECT_TRUE(mgr->Cached(PUITYPE60::SettlementPanel60));
    EXPECT_EQ(gm->levelIndex, 1);
    EXPECT_EQ(shownAds(calls), 0);
}

}  // namespace
