/*
 * Runs the ad filters, the ad manager and the event tracking against a started Sdk, and checks
 * them through the native call log and the values kept in eng::Prefs. The filter tests call
 * filters directly with a probe position. The ad tests write a JSON config into a temporary asset
 * folder, load it and then click on ad purposes, counting the reward and fail callbacks. The
 * tracking tests compare the names, order and arguments of the "Track" calls. Preferences outlive
 * the filter objects and ad positions, which is how a restart is imitated within one test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SdkFixture.h"
#include "engine/platform/Application.h"
#include "sdk/bridge/Sdk.h"
#include "sdk/track/BuryPoint60.h"

namespace fs = std::filesystem;

namespace {

struct Probe : AdPosition {
    Probe() : AdPosition("fl_probe", 9) {}
    std::string LogTag() const override { return "[Probe]"; }
};

class Filters : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        Sdk::OnGameInit();
    }
    // Asks the filter n times in a row. A check can itself change the stored count, so the number
    // and order of calls are part of what is tested.
    std::vector<bool> checks(IAdFilter& f, int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) out.push_back(f.Filter(probe));
        return out;
    }
    Probe probe;
};

// With a threshold of 2, checks one and two are refused and later ones pass. The count lives in
// preferences, so a second filter with the same id goes on from 4: its first check passes and
// brings the record to 5.
TEST_F(Filters, FirstNoShowRefusesTheFirstChecksForLife) {
    AdFilterFirstNoShow f("fl_probe", "ad_config", "first", 2, false);
    EXPECT_EQ(checks(f, 4), (std::vector<bool>{false, false, true, true}));
    AdFilterFirstNoShow afterRestart("fl_probe", "ad_config", "first", 2, false);
    EXPECT_TRUE(afterRestart.Filter(probe));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_First__fl_probe"), 5);

    AdFilterFirstNoShow off("off", "", "", 0, false);  // threshold 0 passes but still counts
    EXPECT_EQ(checks(off, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_First__off"), 2);
}

// The filter is created for "fl_all" but asked about the probe, "fl_probe": the time of the last
// show is not tied to the position being checked.
TEST_F(Filters, IntervalUsesTheDeviceClockBothWays) {
    AdFilterTime f("fl_all", "ad_config", "interval", 30, false);
    EXPECT_TRUE(f.Filter(probe));  // never shown
    f.OnShow(probe);
    const auto t = eng::DeviceClock::nowMs();
    // Offsets are in milliseconds from one fixed moment and don't add up. With a 30 second
    // interval 29,999 is too early and 30,000 is enough. A clock set back by an hour passes as
    // well, so a changed device clock can't block ads for that hour.
    const std::pair<std::int64_t, bool> cases[] = {{29'999, false}, {30'000, true}, {-3'600'000, true}, {1, false}};
    for (const auto& [offset, pass] : cases) {
        eng::DeviceClock::setMs(t + offset);
        EXPECT_EQ(f.Filter(probe), pass) << offset;
    }
}

// After a show, two checks must be refused before the third passes. It keeps passing until the
// next OnShow starts the count again.
TEST_F(Filters, CountNeedsRefusedChancesBetweenShowsAndAbZeroTurnsItOff) {
    AdFilterCount f("fl_probe", "ad_config", "count", 2, false);
    EXPECT_TRUE(f.Filter(probe));  // never shown
    f.OnShow(probe);
    EXPECT_EQ(checks(f, 4), (std::vector<bool>{false, false, true, true}));

    f.OnShow(probe);
    // Mgr is reset and started again around the override. Right after a show a threshold of 2
    // would refuse this check; with "count" at 0 it passes, and the stored count stays at 0.
    Mgr::Instance().ResetForTest();
    DefaultProxy::SetAbOverrides({{"count", "0"}});
    Sdk::OnGameInit();
    EXPECT_TRUE(f.Filter(probe));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_Count__fl_probe"), 0);  // record untouched
}

// Gives each test its own asset and data folder, named after the test, so that config() can supply
// any AdsConfig.json without touching the shipped one.
class Ads : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        root = fs::temp_directory_path() /
               ("onepath_ads_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an earlier run that broke off may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "StreamingAssets" / "Config");
        fs::create_directories(root / "assets" / "Resources");
        eng::Application::configure(root / "data", root / "assets");
    }
    void TearDown() override {
        // The paths are put back before AdsData reloads, so this test's config is not read again,
        // and the folder is deleted after that.
        eng::Application::configure({}, {});
        AdsData::ReloadForTest();
        fs::remove_all(root);
        SdkFixture::TearDown();
    }
    // An empty string writes no file, which is the missing-config case. AdsData is reloaded before
    // the ad manager starts, because the positions are set up from it.
    void config(const std::string& json) {
        if (!json.empty()) std::ofstream(root / "assets" / "StreamingAssets" / "Config" / "AdsConfig.json") << json;
        AdsData::ReloadForTest();
        Sdk::OnGameInit();
        AdsManager::InitOpenAds();
        AdsManager::Init();
    }
    fs::path root;
};

// The interstitial lists its count filter before its first-showings filter and adds an entry of
// type 7; the rewarded ad has a filter with threshold 5. The tests rely on each of these oddities.
const char* kConfig = R"({
  "serverIdKey": "ad_config", "adsIntervalKey": "interval",
  "openAds": {"adsName": "open", "adsId": 2, "adsServerId": "op_launch"},
  "fullAds": [{"adsName": "abandonDouble", "adsId": 10, "adsServerId": "fl_double",
               "adsFiletr": [{"type": 2, "abKey": "c", "defaultValue": 1}, {"type": 1, "abKey": "f", "defaultValue": 0},
                             {"type": 7, "abKey": "x", "defaultValue": 1}]}],
  "rewardAds": [{"adsName": "doubleDollar", "adsId": 20, "adsServerId": "rv_double",
                 "adsFiletr": [{"type": 1, "abKey": "f", "defaultValue": 5}]}]
})";

// The order is fixed whatever the config lists: first showings, interval, count. The interval
// filter needs no entry of its own, type 7 adds nothing, and the rewarded ad's filter entry is
// left out.
TEST_F(Ads, FiltersAreAttachedFirstNoShowIntervalCountAndRewardedGetNone) {
    config(kConfig);
    ASSERT_EQ(AdsManager::FullAds.size(), 1u);
    const auto& f = AdsManager::FullAds[0]->AdFilters();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0]->GetRecordKey(), "AdFilter_First__fl_double");
    EXPECT_EQ(f[1]->GetRecordKey(), "AdFilter_Time__fl_all");
    EXPECT_EQ(f[2]->GetRecordKey(), "AdFilter_Count__fl_double");
    EXPECT_TRUE(AdsManager::RewardAds[0]->AdFilters().empty());
}

TEST_F(Ads, InterstitialContinuesAtOnceAndAnUnacceptedShowIsNotCounted) {
    config(kConfig);
    int reward = 0, fail = 0, adTimes = 0;
    AdsManager::SetAdTimesHook([&] { ++adTimes; });
    AdsManager::OnAdClick(FullAdsType::abandonDouble, Action([&] { ++reward; }), Action([&] { ++fail; }));
    EXPECT_EQ(reward, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(adTimes, 1);
    ASSERT_EQ(calls("Load2ShowAd").size(), 1u);
    EXPECT_EQ(calls("Load2ShowAd")[0].args, (std::vector<std::string>{"10", "ext_key1,fl_double#"}));
    EXPECT_EQ(eng::Prefs::GetInt("Daily_Count_fl_double"), 0);  // the simulated layer answers "not shown"

    // A purpose without an entry continues without an ad rather than leaving the caller waiting.
    AdsManager::OnAdClick(FullAdsType::abandonExtraBox, Action([&] { ++reward; }), {});
    // Neither purpose is in kConfig. The reward count goes from 1 to 3, while the ad-times hook
    // and the native calls stay where the first click left them.
    AdsManager::OnAdClick(RewardAdsType::getExtraBox, Action([&] { ++reward; }), Action([&] { ++fail; }));
    EXPECT_EQ(reward, 3);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(adTimes, 1);
    EXPECT_EQ(calls("Load2ShowAd").size(), 1u);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
}

// With the switch at 2 both kinds of ad pay without a native call, yet the ad-times hook still
// runs for each.
TEST_F(Ads, AdSwitchTwoPaysAtOnceAndShowsNoInterstitial) {
    config(kConfig);
    eng::Prefs::SetInt("ADSwitch", 2);
    int reward = 0, adTimes = 0;
    AdsManager::SetAdTimesHook([&] { ++adTimes; });
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    AdsManager::OnAdClick(FullAdsType::abandonDouble, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    EXPECT_EQ(adTimes, 2);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
    EXPECT_TRUE(calls("Load2ShowAd").empty());
}

// A click is reported as a page click only after OnUIShow for that offer. The first click goes
// unreported but still pays, so the reward count ends at 2.
TEST_F(Ads, RewardedOfferReportsPageShowAndClickOnce) {
    config(kConfig);
    int reward = 0;
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    EXPECT_TRUE(calls("AdPageClick").empty());  // no offer shown before
    AdsManager::OnUIShow(RewardAdsType::doubleDollar);
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    EXPECT_EQ(calls("AdPageClick").size(), 1u);
    EXPECT_EQ(calls("Load2ShowRewardAd").back().args, (std::vector<std::string>{"20", "ext_key1,rv_double#"}));
}

// The first run creates no app-open ad; ShowOpenAd only stores the mark "InitOpenAds". Since
// ResetForTest leaves preferences alone, the next InitOpenAds finds the mark, creates the ad and
// loads it straight away.
TEST_F(Ads, AppOpenAdStartsWithTheSecondRun) {
    config(kConfig);
    EXPECT_FALSE(AdsManager::openAd);
    AdsManager::ShowOpenAd();
    EXPECT_EQ(eng::Prefs::GetInt("InitOpenAds"), 1);
    EXPECT_TRUE(calls("Load2ShowAd").empty());

    AdsManager::ResetForTest();  // next run
    AdsManager::InitOpenAds();
    ASSERT_TRUE(AdsManager::openAd);
    EXPECT_EQ(calls("LoadAd").back().args, std::vector<std::string>{"2"});
    AdsManager::ShowOpenAd();
    EXPECT_EQ(calls("Load2ShowAd").back().args, (std::vector<std::string>{"2", "ext_key1,op_launch#"}));
}

TEST_F(Ads, MissingConfigurationRunsWithoutAdsAndPaysAtOnce) {
    config("");
    EXPECT_TRUE(loggedPrefix("error : file://"));
    int reward = 0;
    AdsManager::OnAdClick(RewardAdsType::verifyAD, Action([&] { ++reward; }), {});
    AdsManager::OnAdClick(FullAdsType::abandonExtraBox, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
}

TEST_F(Ads, ShippedConfigurationCoversEveryPurpose) {
    const auto shipped = fs::path(ONEPATH_SOURCE_DIR) / "assets" / "StreamingAssets" / "Config" / "AdsConfig.json";
    std::ifstream in(shipped);
    // If the shipped file can't be read the text is empty, config() writes nothing and the loaded
    // check below stops the test.
    config(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(AdsData::Instance().loaded);
    const auto& a = AdsData::Instance().ads;
    auto has = [](const std::vector<AdsInfo>& l, const char* n) {
        return std::any_of(l.begin(), l.end(), [&](const AdsInfo& i) { return i.adsName == n; });
    };
    for (auto t : {FullAdsType::abandonDouble, FullAdsType::abandonExtraBox}) {
        EXPECT_TRUE(has(a.fullAds, adsTypeName(t))) << adsTypeName(t);
    }
    // The reward purposes are walked by number, 0 to 5, so a purpose added after 5 needs this
    // bound raised.
    for (int t = 0; t <= 5; ++t) EXPECT_TRUE(has(a.rewardAds, adsTypeName(static_cast<RewardAdsType>(t)))) << t;
    for (const auto& f : AdsManager::FullAds) EXPECT_EQ(f->AdFilters().size(), 3u) << f->Name;
    EXPECT_FALSE(a.serverIdKey.empty());
    EXPECT_FALSE(a.adsIntervalKey.empty());
}

class Tracking : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        Sdk::OnGameInit();
        BuryPoint60::SetEconomy({[] { return 100.f; }, [](const std::string&) { return 0.f; }, {}});
        // Moves the start of the log past the start-up calls, so events() begins with what the
        // test itself sends.
        callsFrom = NativeCallLog::Next();
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& c : calls("Track")) out.push_back(c.args[1]);
        return out;
    }
    BuryPoint60& bury = BuryPoint60::Instance();
};

// The settlement amount is cut to a whole number, not rounded: 37.5 and 37.9 both give 37. The
// dollar gain keeps its decimals and sends the amount before the level.
TEST_F(Tracking, WireTextOfSettlementAndDollarGain) {
    bury.show_success(12, 37.5f);
    bury.show_success(12, 37.9f);
    bury.get_Diamonds(37.9f, 12);
    const auto c = calls("Track");
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0].args, (std::vector<std::string>{"512", "show_success", "eb_key1,12#eb_key2,37#"}));
    EXPECT_EQ(c[1].args[2], "eb_key1,12#eb_key2,37#");
    EXPECT_EQ(c[2].args, (std::vector<std::string>{"512", "get_Diamonds", "eb_key1,37.9#eb_key2,12#"}));
}

// Only the funnel step is dropped, not the event: the first game_start is still sent, but without
// gb03_gamestart. Once step 2 has been passed, the second one carries it. The two gains then give
// steps 4 and 5, and the stored 6 is the next step awaited.
TEST_F(Tracking, FunnelAdvancesInOrderAndDropsEarlyTriggers) {
    bury.s_load();
    bury.game_start(1, 1);  // step 2 not reached: dropped
    bury.FunnelFlow(2);
    bury.game_start(2, 1);
    bury.get_Diamonds(1.f, 2);
    bury.get_Diamonds(2.f, 2);
    const std::vector<std::string> expected{"s_load", "gb01_alluser", "game_start", "gb02_aduser", "game_start",
                                            "gb03_gamestart", "get_Diamonds", "get_0", "gb04_get1", "get_Diamonds",
                                            "gb05_get2"};
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(eng::Prefs::GetInt("Funnel"), 6);
}

// One call catches up on every threshold it has passed: 95.5 of 100 sends 0 to 95 at once. Then 96
// reaches nothing new, and 99.95 sends 98, 99 and 99.9.
TEST_F(Tracking, ProgressThresholdsAreSentOnceInIncreasingOrder) {
    bury.get_progress(95.5f, 100.f);
    EXPECT_EQ(events(), (std::vector<std::string>{"get_0", "get_50", "get_60", "get_70", "get_80", "get_90", "get_95"}));
    callsFrom = NativeCallLog::Next();
    bury.get_progress(96.f, 100.f);
    bury.get_progress(99.95f, 100.f);
    EXPECT_EQ(events(), (std::vector<std::string>{"get_98", "get_99", "get_99.9"}));
}

// Five rounds of show and yes leave 8 events, two for each of the first four gifts, and the
// gift_no after them adds none. The two user_change calls add a single event, making 9.
TEST_F(Tracking, OnlyTheFirstFourGiftsAreTracked) {
    for (int i = 0; i < 5; ++i) {
        bury.gift_show();
        bury.gift_yes();
    }
    bury.gift_no();
    const auto e = events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[6], "gift04_show");
    EXPECT_EQ(e[7], "gift04_yes");
    bury.user_change();
    bury.user_change();
    EXPECT_EQ(events().size(), 9u);
}

}  // namespace
