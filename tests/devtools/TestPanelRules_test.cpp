// The developer panel's rules: how its toggles step, the language ring, the button labels for
// stored and remote values, and how entries are read.

#include "devtools/TestPanelRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace devtools;

// Any value outside a toggle's pair is brought back into it by one press. The plain switch turns 0
// into 1 and all the other values tried into 0, so 5 and -1 give 0. The ad switch uses 1 and 2
// instead, and 0 and 7 both land on 1.
TEST(TestPanelRules, TogglesStepThereAndBack) {
    struct Case {
        int old, next;
    } switches[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}}, ads[] = {{1, 2}, {2, 1}, {0, 1}, {7, 1}};
    for (const Case& c : switches) EXPECT_EQ(nextSwitch(c.old), c.next) << c.old;
    for (const Case& c : ads) EXPECT_EQ(nextAdSwitch(c.old), c.next) << c.old;
    // The key state is a float but steps like the ad switch. Only the first element names
    // std::pair, because the list's type is deduced from it and the bare braces convert to that
    // type.
    for (auto [old, next] : {std::pair{1.f, 2.f}, {2.f, 1.f}, {0.f, 1.f}, {3.f, 1.f}})
        EXPECT_EQ(nextKeyState(old), next) << old;
    // Two presses from either value of a switch leave it where it was.
    for (int v : {0, 1}) EXPECT_EQ(nextSwitch(nextSwitch(v)), v);
    for (int v : {1, 2}) EXPECT_EQ(nextAdSwitch(nextAdSwitch(v)), v);
}

TEST(TestPanelRules, LanguageRingVisitsEveryLanguageOnceAndReturnsToEnglish) {
    struct Case {
        const char* code;
        const char* next;
        const char* label;
    } cases[] = {
        {"en", "es", "语言状态:西班牙语"},
        {"th", "ru", "语言状态:俄语"},
        {"ar", "fil", "语言状态:菲律宾"},
        {"fil", "en", "语言状态:英语"},
    };
    for (const Case& c : cases) {
        const auto n = nextLanguage(c.code);
        ASSERT_TRUE(n) << c.code;
        EXPECT_EQ(n->code, c.next);
        EXPECT_EQ(n->label, c.label);
    }
    std::set<std::string> seen;
    std::string code = "en";
    // Both checks after the loop are needed. A ring of 5 would also be back at "en" after 15
    // steps, but the set would then hold 5 codes instead of 15.
    for (int i = 0; i < 15; ++i) {
        seen.insert(code);
        code = std::string(nextLanguage(code)->code);
    }
    EXPECT_EQ(code, "en");
    EXPECT_EQ(seen.size(), 15u);
    EXPECT_EQ(languageLabel("in"), std::optional<std::string_view>("语言状态:印尼语"));
    // An unknown code gives no value instead of falling back to English, so callers must test the
    // result before using it.
    EXPECT_FALSE(nextLanguage("zz"));
    EXPECT_FALSE(languageLabel(""));
}

TEST(TestPanelRules, LabelsFollowTheOverrideOrTheRemoteValue) {
    PanelValues remote;  // nothing overridden
    remote.remoteRate = true;
    remote.remoteAllowGameFun = false;
    remote.remoteBoxMode = 0;
    remote.remoteBoxInterval = 4;
    remote.keyOnce = 1;
    remote.adSwitch = 2;
    PanelValues local;  // everything overridden
    local.guidanceSwitch = 1;
    local.guidanceState = 0;
    // The currency state counts the other way round from the guidance and box states: 0 reads as
    // on here, while guidance state 0 reads as off.
    local.currencySwitch = 1;
    local.currencyState = 0;
    local.boxSwitch = 1;
    local.boxState = 1;
    local.boxIntervalSwitch = 1;
    local.boxIntervalIndex = 7;
    // For the withdrawal flow 0 means overridden, where the other switches use 1. The label then
    // follows keyState, and 2 names the ad flow; in the remote case keyOnce 1 names the key flow.
    local.keySwitch = 0;
    local.keyState = 2;
    struct Case {
        const char* name;
        PanelValues v;
        PanelLabels want;
    } cases[] = {
        {"remote",
         remote,
         {"评分引导AB:连接", "评分引导状态:开", "网赚开关AB:连接", "网赚开关状态:关", "宝箱开关AB:连接",
          "宝箱开关状态:关", "宝箱间隔AB:连接", "宝箱间隔:4", "提现流程:连接", "提现流程:钥匙",
          "广告开关:关"}},
        {"local",
         local,
         {"评分引导AB:断开", "引导评分状态:关", "网赚开关AB:断开", "网赚开关状态:开", "宝箱开关AB:断开",
          "宝箱开关状态:开", "宝箱间隔AB:断开", "宝箱间隔:7", "提现流程:断开", "提现流程:广告",
          "广告开关:开"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PanelLabels l = labelsFor(c.v);
        EXPECT_EQ(l.guidanceAB, c.want.guidanceAB);
        EXPECT_EQ(l.guidanceAdjust, c.want.guidanceAdjust);
        EXPECT_EQ(l.netGainAB, c.want.netGainAB);
        EXPECT_EQ(l.netGainAdjust, c.want.netGainAdjust);
        EXPECT_EQ(l.boxAB, c.want.boxAB);
        EXPECT_EQ(l.boxAdjust, c.want.boxAdjust);
        EXPECT_EQ(l.boxIntervalAB, c.want.boxIntervalAB);
        EXPECT_EQ(l.boxIntervalField, c.want.boxIntervalField);
        EXPECT_EQ(l.cashSwitch, c.want.cashSwitch);
        EXPECT_EQ(l.cashState, c.want.cashState);
        EXPECT_EQ(l.adSwitch, c.want.adSwitch);
    }
    // The flag means that the remote value is in use, so true gives the connected label and false
    // the overridden one.
    EXPECT_EQ(tuningLabel("钻石上限次数基数", true), "钻石上限次数基数AB:连接");
    EXPECT_EQ(tuningLabel("最后一波产出次数", false), "最后一波产出次数AB:断开");
}

// The four readers differ in what they let through. A jump is the level number less one and starts
// at level 1, so "7" gives 6 and "0" is refused. The interval reader also skips the field's
// caption, and it returns 0 and -3 as read, leaving the range to its caller. Trailing letters and
// infinity are refused by all four.
TEST(TestPanelRules, EntriesAreReadOrRefused) {
    struct Case {
        const char* text;
        std::optional<int> whole, jump, interval;
        std::optional<float> number;
    } cases[] = {
        {"7", 7, 6, 7, 7.f},
        {" 12 ", 12, 11, 12, 12.f},
        {"1", 1, 0, 1, 1.f},
        {"0", 0, std::nullopt, 0, 0.f},
        {"-3", -3, std::nullopt, -3, -3.f},
        {"2.5", std::nullopt, std::nullopt, std::nullopt, 2.5f},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"7x", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"宝箱间隔:5", std::nullopt, std::nullopt, 5, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWhole(c.text), c.whole);
        EXPECT_EQ(jumpIndex(c.text), c.jump);
        EXPECT_EQ(parseBoxInterval(c.text), c.interval);
        EXPECT_EQ(parseNumber(c.text), c.number);
    }
    // Numbers are shown without padding zeros, so 20 does not become "20.000".
    EXPECT_EQ(showNumber(0.001f), "0.001");
    EXPECT_EQ(showNumber(20.f), "20");
}

}  // namespace
