/*
 * Tests the skin pieces: how many an award gives, when a skin is complete, how daily claims and
 * cooldowns run, and how saved data survives damage or an interrupted prize. Draw tests replace
 * the shared random hook and feed it from a queue. File tests go through JSON text and then call
 * Repair() before using the counts. The prize test pairs the skin object with a record in the
 * preference store, so that an interrupted award can be finished from either side.
 */
#include "economy/PiecesSkin60.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <set>

#include "engine/prefs/Prefs.h"

namespace {

class PiecesSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is shared by all PiecesSkin60 objects, so it is put back afterwards; the
        // replacement captures this fixture and must not outlive it.
        saved = PiecesSkin60::random;
        PiecesSkin60::random.range = [this](int min, int maxExclusive) {
            // The upper bound of the draw is the sum of the weights, kept here so that a test can
            // check it.
            total = maxExclusive;
            // An empty queue answers with the lowest draw instead of failing.
            int r = draws.empty() ? min : draws.front();
            if (!draws.empty()) draws.pop_front();
            return r;
        };
    }
    void TearDown() override { PiecesSkin60::random = saved; }

    EconomyRandom saved;
    std::deque<int> draws;
    int total = -1;
    PiecesSkin60 skin;
};

TEST_F(PiecesSkinTest, AwardBandsFollowTheFillOfTheSkin) {
    struct Case {
        float owned;
        std::array<int, 6> weights;
    };
    // A boundary belongs to the band below it: 50 of 500 still gives the first weights and 50.1
    // the next. Each row sums to 10. As the skin fills up, the weight moves towards the smaller
    // awards at the end.
    for (const Case& c :
         {Case{0, {10, 0, 0, 0, 0, 0}}, Case{50, {10, 0, 0, 0, 0, 0}}, Case{50.1f, {7, 2, 1, 0, 0, 0}},
          Case{250, {0, 4, 6, 0, 0, 0}}, Case{400, {0, 0, 4, 4, 2, 0}}, Case{450, {0, 0, 0, 0, 5, 5}},
          Case{450.1f, {0, 0, 0, 0, 0, 10}}, Case{499.4f, {0, 0, 0, 0, 0, 10}}})
        EXPECT_EQ(PiecesSkin60::AwardWeights(c.owned, 500), c.weights) << c.owned;
}

TEST_F(PiecesSkinTest, ADrawPicksThePiecesOfTheFirstResultWhoseRunningWeightExceedsIt) {
    skin.mlPiecesSkin[1] = 50.1f;  // weights 7 2 1 -> 10, 5, 1 pieces
    // The running weights are 7, 9 and 10, so draws 0 to 6 give 10 pieces, 7 and 8 give 5, and 9
    // gives 1.
    for (auto [r, pieces] : {std::pair{0, 10.f}, {6, 10.f}, {7, 5.f}, {8, 5.f}, {9, 1.f}}) {
        draws = {r};
        EXPECT_EQ(skin.GetCount(0, 1), pieces) << r;
        EXPECT_EQ(total, 10);
    }
    skin.mlPiecesSkin[2] = 499.4f;
    // All the weight sits on the last award here, so the draw cannot change the result.
    EXPECT_FLOAT_EQ(skin.GetCount(2, 2), 0.1f);  // the theme does not matter

    draws = {0};
    auto info = skin.SelectMlPieces(0, true);
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(info.num, 10.f);
    EXPECT_EQ(skin.mlPiecesSkin[0], 10.f);
    // Passing false still selects an award but leaves the stored count alone.
    skin.SelectMlPieces(0, false);
    EXPECT_EQ(skin.mlPiecesSkin[0], 10.f);
}

TEST_F(PiecesSkinTest, ASkinIsCompleteAtItsThresholdForTheMlThemeOnly) {
    skin.mlPiecesSkin = {499.4f, 499.5f, 499.5f, 600.f};
    // Raising this one to 600 must not matter: skins holding 499.5 still count as complete below.
    skin.ceilingBSkin = 600.f;
    EXPECT_FALSE(skin.CheckCurSkin(0, 0));
    EXPECT_TRUE(skin.CheckCurSkin(0, 1));
    EXPECT_TRUE(skin.CheckCurSkin(0, 2));
    EXPECT_TRUE(skin.CheckCurSkin(0, 3));
    for (int theme : {1, 2}) EXPECT_FALSE(skin.CheckCurSkin(theme, 1));
    // Index 4 is past the four skins and answers false instead of reading outside the list.
    EXPECT_FALSE(skin.CheckCurSkin(0, 4));
}

TEST_F(PiecesSkinTest, FiveClaimsADayEachFollowedByAFiveMinuteCooldown) {
    const std::int64_t now = 1'700'000'000'000;
    // Seven attempts one millisecond apart. The fifth, at now + 4, is the last to count, so both
    // the claim time and the cooldown end stay tied to it.
    for (int i = 0; i < 7; ++i) skin.SetDownTime(0, 2, now + i);
    EXPECT_EQ(skin.ClaimsLeft(0, 2), 0);
    EXPECT_EQ(skin.CurDownTime[0].array[2], now + 4);  // the sixth and seventh claims did nothing
    EXPECT_EQ(skin.targetTimeArry[0].array[2], now + 4 + 300000);
    EXPECT_EQ(skin.ClaimsLeft(0, 1), 5);

    skin.SetDownTime(1, 0, now);  // no piece data for other themes: ignored, not a crash
    skin.SetDownTime(0, 9, now);
    EXPECT_EQ(skin.ClaimsLeft(1, 0), 0);

    skin.ResetDailyClaims();
    EXPECT_EQ(skin.ClaimsLeft(0, 2), 5);
}

TEST(SkinCooldownText, ShowsMinutesAndSeconds) {
    // Milliseconds are dropped, not rounded, and seconds are not padded: 299000 is 4m59s, 61000 is
    // 1m1s and 999 is 0m0s.
    EXPECT_EQ(SkinCooldownText(300000 - 1000), "4m59s");
    EXPECT_EQ(SkinCooldownText(61000), "1m1s");
    EXPECT_EQ(SkinCooldownText(999), "0m0s");
}

TEST(PiecesSkinFile, RoundTripsAndRepairsDamagedShapes) {
    PiecesSkin60 a;
    a.mlPiecesSkin = {1.5f, 0, 300, 499.5f};
    a.ADCount[0].array = {5, 4, 3, 0};
    a.targetTimeArry[0].array[3] = 1'700'000'300'000;
    const std::string text = eng::json::dump(a);
    EXPECT_EQ(text.find("pieceCountArry"), std::string::npos);
    // A match at position 0 means the text begins with this field, so the check also fixes the
    // field order and the number format.
    EXPECT_EQ(text.rfind("{\"ceilingSSkin\":499.5,", 0), 0u);
    PiecesSkin60 b;
    ASSERT_TRUE(eng::json::parse(text, b).ok());
    EXPECT_EQ(b.mlPiecesSkin, a.mlPiecesSkin);
    EXPECT_EQ(b.ADCount[0].array, a.ADCount[0].array);
    EXPECT_EQ(b.targetTimeArry[0].array, a.targetTimeArry[0].array);

    PiecesSkin60 c;
    ASSERT_TRUE(
        eng::json::parse(R"({"mlPiecesSkin":[7],"ADCount":[],"cellAllSkin":[500,500,500,500,500,9]})", c)
            .ok());
    // Parsing accepts lists of the wrong length, so the shape is mended here: missing piece counts
    // become 0, the surplus totals are cut to four, and the missing claim list is refilled with 5.
    c.Repair();
    EXPECT_EQ(c.mlPiecesSkin, (std::vector<float>{7, 0, 0, 0}));
    EXPECT_EQ(c.cellAllSkin.size(), 4u);
    EXPECT_EQ(c.ClaimsLeft(0, 3), 5);
    c.SetDownTime(0, 3, 10);
    EXPECT_EQ(c.targetTimeArry[0].array[3], 300010);
}

// Counts read from a damaged file are made safe before any screen or award uses them.
TEST(PiecesSkinFile, CountsOutOfRangeAreMadeSafe) {
    struct Case {
        float owned;
        int total;
        float ownedAfter;
        int totalAfter;
    };
    // A finite count that is far too large is cut to the total, while NaN and infinity become 0. A
    // total that is negative or absurdly large returns to 500 without touching the owned count.
    const Case cases[] = {
        {120, 500, 120, 500},        // in range
        {500.4f, 500, 500.4f, 500},  // a last award past the total
        {-3, 500, 0, 500},
        {1e30f, 500, 500, 500},
        {std::numeric_limits<float>::quiet_NaN(), 500, 0, 500},
        {std::numeric_limits<float>::infinity(), 500, 0, 500},
        {40, -7, 40, 500},
        {40, 2000000000, 40, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owned) + " of " + std::to_string(c.total));
        PiecesSkin60 p;
        p.mlPiecesSkin[1] = c.owned;
        p.cellAllSkin[1] = c.total;
        p.ADCount[0].array[1] = -2;
        p.Repair();
        EXPECT_EQ(p.mlPiecesSkin[1], c.ownedAfter);
        EXPECT_EQ(p.cellAllSkin[1], c.totalAfter);
        EXPECT_EQ(p.ClaimsLeft(0, 1), 0);
    }
}

}  // namespace

// A box prize recorded with its dollars: whichever of "the file has it" / "the file lacks it" a
// stop leaves behind, the next start ends with the pieces exactly once and the record gone.
TEST(PiecesSkinPrize, AStoredPrizeIsAddedOnceWhateverTheFileAlreadyHolds) {
    eng::Prefs::openInMemory();
    for (const bool fileHasIt : {false, true}) {
        SCOPED_TRACE(fileHasIt ? "saved before the stop" : "stopped before the save");
        PiecesSkin60 live;
        live.mlPiecesSkin = {10, 0, 0, 0};
        // Taken before the prize is recorded or applied, this copy stands for a file that was not
        // saved in time.
        const PiecesSkin60 onDisk = live;
        const auto prize = live.RecordPrize({{0, 5.f}, {2, 0.5f}});
        ASSERT_TRUE(live.ApplyPrize(prize));
        EXPECT_FALSE(live.ApplyPrize(prize)) << "never twice";

        PiecesSkin60 next = fileHasIt ? live : onDisk;
        // The result tells whether pieces were added now. A copy that already holds the prize must
        // recognise it and add nothing, so both passes end at 10 + 5 = 15.
        EXPECT_EQ(next.CompleteStoredPrize(), !fileHasIt);
        PiecesSkin60::ClearPrize();
        EXPECT_EQ(next.mlPiecesSkin, (std::vector<float>{15, 0, 0.5f, 0}));
        EXPECT_FALSE(next.CompleteStoredPrize()) << "the record is gone";

        // The next prize gets a later id even when the stored counter went back (a restored store).
        eng::Prefs::SetInt(PiecesSkin60::kPrizeSeqKey, 0);
        EXPECT_GT(next.RecordPrize({{1, 1.f}}).id, prize.id);
        PiecesSkin60::ClearPrize();
    }
    eng::Prefs::close();
}
