// The ads manager over the ads configuration: which filters each position gets, what a click
// on each purpose does, the app-open ad, and the shipped configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/Application.h"
#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"
#include "sdk/ads/AdsConfig.h"

namespace fs = std::filesystem;

namespace {

// Writes an ads configuration to disk, starts the SDK and the ads manager from it, and checks
// which calls reach the simulated ad layer. SetUp builds an empty folder tree and points the
// application's paths at it. A test then calls config() before it uses the manager, because that
// is where the data is loaded and the ad positions are made. Clicks are judged by the recorded
// native calls, by counters in the reward and failure actions and by the stored preferences.
class Ads : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        root =
            fs::temp_directory_path() /
            ("onepath_ads_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that broke off may have left its files here, and an old AdsConfig.json would spoil
        // the test that needs it to be missing.
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "StreamingAssets" / "Config");
        fs::create_directories(root / "assets" / "Resources");
        eng::Application::configure(root / "data", root / "assets");
    }
    // The ads data outlives a test, so it is reloaded with the paths cleared; otherwise the next
    // test could start with this one's configuration.
    void TearDown() override {
        eng::Application::configure({}, {});
        AdsData::ReloadForTest();
        fs::remove_all(root);
        SdkFixture::TearDown();
    }
    // An empty text writes no file, which is how a missing configuration is made. The stream is a
    // temporary that closes at the end of its statement, so the JSON is complete on disk before
    // the reload reads it.
    void config(const std::string& json) {
        if (!json.empty())
            std::ofstream(root / "assets" / "StreamingAssets" / "Config" / "AdsConfig.json") << json;
        AdsData::ReloadForTest();
        Sdk::OnGameInit();
        AdsManager::InitOpenAds();
        AdsManager::Init();
    }
    fs::path root;
};

// Holds one app-open ad, one interstitial and one rewarded ad. Purposes left out, such as
// abandonExtraBox and getExtraBox, serve the tests as purposes without an entry.
const char* kConfig = R"({
  "serverIdKey": "ad_config", "adsIntervalKey": "interval",
  "openAds": {"adsName": "open", "adsId": 2, "adsServerId": "op_launch"},
  "fullAds": [{"adsName": "abandonDouble", "adsId": 10, "adsServerId": "fl_double",
               "adsFiletr": [{"type": 2, "abKey": "c", "defaultValue": 1}, {"type": 1, "abKey": "f", "defaultValue": 0},
                             {"type": 7, "abKey": "x", "defaultValue": 1}]}],
  "rewardAds": [{"adsName": "doubleDollar", "adsId": 20, "adsServerId": "rv_double",
                 "adsFiletr": [{"type": 1, "abKey": "f", "defaultValue": 5}]}]
})";

TEST_F(Ads, FiltersAreAttachedFirstNoShowIntervalCountAndRewardedGetNone) {
    config(kConfig);
    ASSERT_EQ(AdsManager::FullAds.size(), 1u);
    const auto& f = AdsManager::FullAds[0]->AdFilters();
    ASSERT_EQ(f.size(), 3u);
    // The record keys tell the filter kinds apart and fix their order. The interval key ends in
    // fl_all instead of fl_double, so its record is not tied to this position's server id as the
    // other two are.
    EXPECT_EQ(f[0]->GetRecordKey(), "AdFilter_First__fl_double");
    EXPECT_EQ(f[1]->GetRecordKey(), "AdFilter_Time__fl_all");
    EXPECT_EQ(f[2]->GetRecordKey(), "AdFilter_Count__fl_double");
    // The rewarded entry does list a filter, with a default of 5, and it is still not attached.
    EXPECT_TRUE(AdsManager::RewardAds[0]->AdFilters().empty());
}

TEST_F(Ads, InterstitialContinuesAtOnceAndAnUnacceptedShowIsNotCounted) {
    config(kConfig);
    int reward = 0, fail = 0, adTimes = 0;
    AdsManager::SetAdTimesHook([&] { ++adTimes; });
    AdsManager::OnAdClick(FullAdsType::abandonDouble, Action([&] { ++reward; }), Action([&] { ++fail; }));
    // The reward action has already run when OnAdClick returns, although the layer did not accept
    // the show. The caller goes on either way, and the failure action stays unused.
    EXPECT_EQ(reward, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(adTimes, 1);
    ASSERT_EQ(calls("Load2ShowAd").size(), 1u);
    // The second argument is a key and a value joined by a comma and closed with #; the value is
    // the entry's adsServerId.
    EXPECT_EQ(calls("Load2ShowAd")[0].args, (std::vector<std::string>{"10", "ext_key1,fl_double#"}));
    EXPECT_EQ(eng::Prefs::GetInt("Daily_Count_fl_double"), 0);  // the simulated layer answers "not shown"

    // A purpose without an entry continues without an ad rather than leaving the caller waiting.
    AdsManager::OnAdClick(FullAdsType::abandonExtraBox, Action([&] { ++reward; }), {});
    AdsManager::OnAdClick(RewardAdsType::getExtraBox, Action([&] { ++reward; }), Action([&] { ++fail; }));
    // One from the first click and one from each of the two purposes without an entry. Those two
    // do not reach the ad-times hook, so adTimes stays at 1.
    EXPECT_EQ(reward, 3);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(adTimes, 1);
    EXPECT_EQ(calls("Load2ShowAd").size(), 1u);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
}

TEST_F(Ads, AdSwitchTwoPaysAtOnceAndShowsNoInterstitial) {
    config(kConfig);
    eng::Prefs::SetInt("ADSwitch", 2);
    int reward = 0, adTimes = 0;
    AdsManager::SetAdTimesHook([&] { ++adTimes; });
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    AdsManager::OnAdClick(FullAdsType::abandonDouble, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    // The hook runs for both clicks although no ad call goes out, unlike a click on a purpose
    // without an entry.
    EXPECT_EQ(adTimes, 2);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
    EXPECT_TRUE(calls("Load2ShowAd").empty());
}

TEST_F(Ads, RewardedOfferReportsPageShowAndClickOnce) {
    config(kConfig);
    int reward = 0;
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    EXPECT_TRUE(calls("AdPageClick").empty());  // no offer shown before
    AdsManager::OnUIShow(RewardAdsType::doubleDollar);
    AdsManager::OnAdClick(RewardAdsType::doubleDollar, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    // Two clicks but one report, since the first click came before OnUIShow had announced the
    // offer. The reward does not depend on that, and both clicks pay.
    EXPECT_EQ(calls("AdPageClick").size(), 1u);
    EXPECT_EQ(calls("Load2ShowRewardAd").back().args,
              (std::vector<std::string>{"20", "ext_key1,rv_double#"}));
}

TEST_F(Ads, AppOpenAdStartsWithTheSecondRun) {
    config(kConfig);
    EXPECT_FALSE(AdsManager::openAd);
    AdsManager::ShowOpenAd();
    EXPECT_EQ(eng::Prefs::GetInt("InitOpenAds"), 1);
    EXPECT_TRUE(calls("Load2ShowAd").empty());

    // The reset drops the manager's state but not the stored preference. That is why the next
    // InitOpenAds counts as a later run, creates the ad and loads id 2 ahead of the show.
    AdsManager::ResetForTest();  // next run
    AdsManager::InitOpenAds();
    ASSERT_TRUE(AdsManager::openAd);
    EXPECT_EQ(calls("LoadAd").back().args, std::vector<std::string>{"2"});
    AdsManager::ShowOpenAd();
    EXPECT_EQ(calls("Load2ShowAd").back().args, (std::vector<std::string>{"2", "ext_key1,op_launch#"}));
}

TEST_F(Ads, MissingConfigurationRunsWithoutAdsAndPaysAtOnce) {
    config("");
    // The failed read ends in a log line and not in a failed start: both init steps still finish,
    // and clicks then behave as for purposes without an entry.
    EXPECT_TRUE(loggedPrefix("error : file://"));
    int reward = 0;
    AdsManager::OnAdClick(RewardAdsType::verifyAD, Action([&] { ++reward; }), {});
    AdsManager::OnAdClick(FullAdsType::abandonExtraBox, Action([&] { ++reward; }), {});
    EXPECT_EQ(reward, 2);
    EXPECT_TRUE(calls("Load2ShowRewardAd").empty());
}

TEST_F(Ads, ShippedConfigurationCoversEveryPurpose) {
    const auto shipped =
        fs::path(ONEPATH_SOURCE_DIR) / "assets" / "StreamingAssets" / "Config" / "AdsConfig.json";
    std::ifstream in(shipped);
    // If the shipped file cannot be read, the text is empty and config() writes nothing. The check
    // of loaded then ends the test before the lists are looked at.
    config(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(AdsData::Instance().loaded);
    const auto& a = AdsData::Instance().ads;
    auto has = [](const std::vector<AdsInfo>& l, const char* n) {
        return std::any_of(l.begin(), l.end(), [&](const AdsInfo& i) { return i.adsName == n; });
    };
    for (auto t : {FullAdsType::abandonDouble, FullAdsType::abandonExtraBox}) {
        EXPECT_TRUE(has(a.fullAds, adsTypeName(t))) << adsTypeName(t);
    }
    // The rewarded purposes are walked by number from 0 to 5, so a purpose with a higher number is
    // not covered until this bound is raised.
    for (int t = 0; t <= 5; ++t)
        EXPECT_TRUE(has(a.rewardAds, adsTypeName(static_cast<RewardAdsType>(t)))) << t;
    for (const auto& f : AdsManager::FullAds) EXPECT_EQ(f->AdFilters().size(), 3u) << f->Name;
    EXPECT_FALSE(a.serverIdKey.empty());
    EXPECT_FALSE(a.adsIntervalKey.empty());
}

}  // namespace
