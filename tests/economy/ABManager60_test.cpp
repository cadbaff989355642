/*
 * Checks how a named entry gets its value: its stored switch picks either the built-in number or a
 * local override kept in preferences. The tests write those preferences directly or through the
 * setters and read the result back through GetABState. Missing, odd and wrongly typed keys are
 * covered too.
 */
#include "economy/ABManager60.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// Every test gets its own empty store in memory, so no key leaks into the next.
class ABManagerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Prefs::openInMemory(); }
    void TearDown() override { eng::Prefs::close(); }
    ABManager60 ab;
};

TEST_F(ABManagerTest, WithoutStoredKeysEveryEntryUsesItsBuiltInValue) {
    struct Case {
        const char* name;
        float value;
    };
    for (const Case& c : {Case{"钻石最低产出数量", 0.001f}, Case{"钻石上限次数基数", 20},
                          Case{"钻石产出浮动次数", 15}, Case{"最后一波产出次数", 50}, Case{"提现流程开关", 1},
                          Case{"翻倍领取开关", 2}, Case{"关卡提现开关", 2}}) {
        EXPECT_FLOAT_EQ(ab.GetABState(c.name), c.value) << c.name;
        EXPECT_TRUE(ab.GetABSwitch(c.name)) << c.name;
    }
    EXPECT_EQ(ab.abDatas.size(), 7u);
    EXPECT_EQ(ab.abDatas.front().first, "钻石最低产出数量");
}

TEST_F(ABManagerTest, OnlyASwitchOfExactlyOneSelectsTheBuiltInValue) {
    // The override differs from the built-in 1, so the result shows which of the two was read.
    eng::Prefs::SetFloat("KeyState", 0.f);
    for (auto [stored, value] : {std::pair{1, 1.f}, {0, 0.f}, {2, 0.f}, {-1, 0.f}}) {
        eng::Prefs::SetInt("KeySwitch", stored);
        EXPECT_FLOAT_EQ(ab.GetABState("提现流程开关"), value) << stored;
    }
    eng::Prefs::DeleteKey("KeyState");
    EXPECT_FLOAT_EQ(ab.GetABState("提现流程开关"), 1.f);  // the override's own default
    EXPECT_FLOAT_EQ(ab.GetABLocal("钻石最低产出数量"), 0.001f);
}

TEST_F(ABManagerTest, SettersWriteTheSwitchAndTheOverride) {
    ab.SetABSwitch("关卡提现开关", false);
    ab.SetABLocal("关卡提现开关", 1.f);
    EXPECT_EQ(eng::Prefs::GetInt("LevelSwitch", -1), 0);
    EXPECT_FLOAT_EQ(ab.GetABState("关卡提现开关"), 1.f);

    // Toggling turns a 1 into 0 and the 2 into 1, in line with the rule that only 1 counts as on.
    eng::Prefs::SetInt("LevelSwitch", 2);
    ab.SetABSwitch("关卡提现开关");  // toggling a 2 writes 1
    EXPECT_EQ(eng::Prefs::GetInt("LevelSwitch", -1), 1);
    ab.SetABSwitch("关卡提现开关");
    EXPECT_EQ(eng::Prefs::GetInt("LevelSwitch", -1), 0);
    // abData points to the entry used last, here the final one in the table.
    EXPECT_EQ(ab.abData, &ab.abDatas.back().second);
}

TEST_F(ABManagerTest, AnUnknownNameLogsAndReadsZeroWithoutWriting) {
    auto from = eng::Log::next();
    EXPECT_EQ(ab.GetABState("没有"), 0.f);
    EXPECT_FALSE(ab.GetABSwitch("没有"));
    ab.SetABSwitch("没有");
    ab.SetABLocal("没有", 3.f);
    // Both setters must give up before they write, or a mistyped name would leave stray keys.
    EXPECT_TRUE(eng::Prefs::store().All().empty());
    auto lines = eng::Log::since(from);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "AB字典中不存在Key:没有");
    EXPECT_EQ(lines.front().level, eng::LogLevel::Error);
}

TEST_F(ABManagerTest, AValueStoredWithTheWrongTypeReadsAsTheDefault) {
    eng::Prefs::SetString("GuidanceScoreState", "1");
    // The unreadable switch falls back to on, so this 7 is not used.
    eng::Prefs::SetInt("GuidanceScoreLocal", 7);
    EXPECT_FLOAT_EQ(ab.GetABState("钻石最低产出数量"), 0.001f);
}

}  // namespace
