// The filters that hold an ad back: first checks for life, the interval, the count between shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sdk/Sdk.h"
#include "sdk/SdkFixture.h"
#include "sdk/ads/AdFilters.h"
#include "sdk/ads/AdPosition.h"

namespace {

// Drives the filter objects directly with one fixed ad position after the SDK has started, and
// reads back the preference records they keep. Filter answers true when the ad may go on. OnShow
// tells the interval and count filters that an ad was shown, so it has to come before the checks
// that are expected to refuse.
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
    std::vector<bool> checks(IAdFilter& f, int n) {
        std::vector<bool> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(f.Filter(probe));
        return out;
    }
    Probe probe;
};

TEST_F(Filters, FirstNoShowRefusesTheFirstChecksForLife) {
    AdFilterFirstNoShow f("fl_probe", "ad_config", "first", 2, false);
    // With a threshold of 2 the first two checks are refused and the next two pass. Refused and
    // passing checks alike raise the stored count, so four here and one from the second object
    // under the same key give 5.
    EXPECT_EQ(checks(f, 4), (std::vector<bool>{false, false, true, true}));
    AdFilterFirstNoShow afterRestart("fl_probe", "ad_config", "first", 2, false);
    EXPECT_TRUE(afterRestart.Filter(probe));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_First__fl_probe"), 5);

    AdFilterFirstNoShow off("off", "", "", 0, false);  // threshold 0 passes but still counts
    EXPECT_EQ(checks(off, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_First__off"), 2);
}

TEST_F(Filters, IntervalUsesTheDeviceClockBothWays) {
    AdFilterTime f("fl_all", "ad_config", "interval", 30, false);
    EXPECT_TRUE(f.Filter(probe));  // never shown
    f.OnShow(probe);
    const auto t = eng::DeviceClock::nowMs();
    // Milliseconds from the show, against an interval of 30 seconds. A clock set back by an hour
    // passes too, and the refusal at 1 ms after it shows that this pass left the time of the show
    // in place.
    const std::pair<std::int64_t, bool> cases[] = {
        {29'999, false}, {30'000, true}, {-3'600'000, true}, {1, false}};
    for (const auto& [offset, pass] : cases) {
        eng::DeviceClock::setMs(t + offset);
        EXPECT_EQ(f.Filter(probe), pass) << offset;
    }
}

TEST_F(Filters, CountNeedsRefusedChancesBetweenShowsAndAbZeroTurnsItOff) {
    AdFilterCount f("fl_probe", "ad_config", "count", 2, false);
    EXPECT_TRUE(f.Filter(probe));  // never shown
    f.OnShow(probe);
    EXPECT_EQ(checks(f, 4), (std::vector<bool>{false, false, true, true}));

    // This show starts the count over, so with the threshold still at 2 the next check would be
    // refused. The pass below therefore comes from the override to 0.
    f.OnShow(probe);
    Mgr::Instance().ResetForTest();
    DefaultProxy::SetAbOverrides({{"count", "0"}});
    Sdk::OnGameInit();
    EXPECT_TRUE(f.Filter(probe));
    EXPECT_EQ(eng::Prefs::GetInt("AdFilter_Count__fl_probe"), 0);  // record untouched
}

}  // namespace
