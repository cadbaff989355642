#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/level/LevelCheck.h"
#include "game/level/LevelCurve.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelValidator.h"

using namespace op::level;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

const fs::path kShipped = fs::path(ONEPATH_SOURCE_DIR) / "assets/StreamingAssets/Map";

TEST(ShippedLevels, RegeneratingTheFirstLevelsGivesTheShippedBytesOnAnyNumberOfThreads) {
    constexpr int kSample = 60;
    const auto one = generateLevels(kShippedSeed, kSample, 1);
    const auto four = generateLevels(kShippedSeed, kSample, 4);
    for (int n = 1; n <= kSample; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const auto shipped = readText(kShipped / levelFileName(n));
        ASSERT_TRUE(shipped) << levelFileName(n);
        ASSERT_TRUE(one[i] && four[i]) << n;
        EXPECT_EQ(levelText(*one[i]), *shipped) << levelFileName(n);
        EXPECT_EQ(*four[i], *one[i]) << n;
    }
}

TEST(ShippedLevels, TheTeachingLevelsStayAsTheyWere) {
    // Players who learnt the game on these boards meet the same ones; level 1 is 0 -> 6 -> 7 -> 1.
    const char* const kTexts[] = {
        R"({"level":1,"col":6,"row":6,"destIndex":1,"blockIndex":[7,6,0],"xOffset":2.0,"yOffset":2.0})",
        R"({"level":2,"col":6,"row":6,"destIndex":2,"blockIndex":[8,14,13,12],"xOffset":1.5,"yOffset":1.5})",
        R"({"level":3,"col":6,"row":6,"destIndex":8,"blockIndex":[14,13,12,6,0],"xOffset":1.5,"yOffset":1.5})",
        R"({"level":4,"col":6,"row":6,"destIndex":2,"blockIndex":[8,7,13,12,6,0],"xOffset":1.5,"yOffset":1.5})",
        R"({"level":5,"col":6,"row":6,"destIndex":6,"blockIndex":[12,13,14,8,2,1,7],"xOffset":1.5,"yOffset":1.5})",
    };
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(readText(kShipped / levelFileName(n)), std::string(kTexts[n - 1]) + "\n") << n;
}

TEST(ShippedLevels, StartTinyAndEndOnFullBoardsWithOneSolution) {
    const DirReport report = validateDir(kShipped);
    EXPECT_EQ(report.failures(), 0) << testing::PrintToString(report.messages());
    const auto& first = report.files.front();
    EXPECT_LE(cellCount(first.msg), 6);
    const auto& last = report.files[kTotalLevels - 2];  // the last is a breather
    EXPECT_EQ(last.figures.solutions, 1u);
    EXPECT_EQ(boundingBox(last.msg).width(), 6);
    EXPECT_EQ(boundingBox(last.msg).height(), 6);
}

TEST(LevelValidator, NamesEachProblemOfAFile) {
    // The base that several cases damage. It must have no problems itself, otherwise an expected
    // message could come from the base and not from the change.
    const LevelDataMsg good = *generateLevel(5, 3);
    ASSERT_TRUE(validateLevelText(levelText(good), 3).problems.empty());
    auto with = [&](auto change) {
        LevelDataMsg m = good;
        change(m);
        return levelText(m);
    };
    struct Case {
        const char* what;
        std::string text;
        // The number the validator is told the file has. It may differ from the "level" in the
        // text: the undamaged level 3 passed as file 4 expects just that complaint.
        int file;
        const char* message;
    };
    // The wrong-type case edits the text: the nine characters after the opening brace are
    // "level":3, and the 3 becomes a string. Shifting by 1 keeps the offset a multiple of 0.5, so
    // the centring rule has to catch it, while adding 0.25 breaks the half step.
    const Case cases[] = {
        {"not JSON", "{\"level\":", 3, "not a level"},
        {"keys out of order",
         R"({"col":6,"level":3,"row":6,"destIndex":1,"blockIndex":[0],"xOffset":2.5,"yOffset":2.5})", 3,
         "expected [level, col, row, destIndex, blockIndex, xOffset, yOffset]"},
        {"key missing", R"({"level":3,"col":6,"row":6,"destIndex":1,"blockIndex":[0]})", 3, "keys are"},
        {"wrong type", with([](auto&) {}).replace(1, 9, "\"level\":\"3\""), 3, "wrong type at level"},
        {"other file number", levelText(good), 4, "\"level\" is 3, the file number is 4"},
        {"shifted off centre", with([](auto& m) { m.xOffset += 1; }), 3, "do not centre the board"},
        {"not a half step", with([](auto& m) { m.yOffset += 0.25f; }), 3, "not multiples of 0.5"},
        {"broken stored path", with([](auto& m) { std::swap(m.blockIndex.front(), m.blockIndex.back()); }), 3,
         "not next to"},
        {"too big a grid",
         R"({"level":3,"col":7,"row":7,"destIndex":1,"blockIndex":[0],"xOffset":2.0,"yOffset":2.5})", 3,
         "at most 6 x 6"},
        {"ends on cell 0",
         R"({"level":1,"col":6,"row":6,"destIndex":0,"blockIndex":[6,7,1],"xOffset":2.0,"yOffset":2.0})", 1,
         "destIndex 0: the level editor reads that"},
        {"too big for its place in the curve", levelText(good), 1, "cells; this level needs 4..4"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(validateLevelText(c.text, c.file).problems, Contains(HasSubstr(c.message))) << c.what;
}

TEST(LevelValidator, TooEasyForItsPlaceInTheCurve) {
    // A late level needs one solution and a full 6 x 6 board; a 3 x 3 square has neither.
    LevelDataMsg easy;
    setStoredSolution(easy, {0, 1, 2, 8, 7, 6, 12, 13, 14});
    easy.level = 401;
    easy.xOffset = easy.yOffset = 1.5f;
    const auto problems = validateLevelText(levelText(easy), 401).problems;
    EXPECT_THAT(problems, Contains(HasSubstr("covering paths; this level allows at most 1")));
    EXPECT_THAT(problems, Contains(HasSubstr("board is 3 x 3")));
    // ... and a blind search walks it without a single wrong turn.
    EXPECT_THAT(problems, Contains(HasSubstr("search effort 9; this level needs")));
}

TEST(LevelValidator, ForcedLevelsAndMisplacedStarts) {
    // A corridor of nine cells: every step has one way on, so the player never decides anything.
    LevelDataMsg forced;
    setStoredSolution(forced, {0, 1, 2, 8, 14, 15, 16, 22, 28});
    forced.level = 6;
    const Box fbox = boundingBox(forced);
    forced.xOffset = centringOffsetX(fbox);
    forced.yOffset = centringOffsetY(fbox);
    struct Case {
        int file;
        const char* message;  // empty: the rule does not apply to this file
    } cases[] = {
        {5, ""},
        {6, "0 decision points on the stored solution; this level needs 1"},
        {123, "0 decision points on the stored solution; this level needs 3"},
        {130, "0 decision points on the stored solution; this level needs 1"},  // a breather
    };
    for (const auto& c : cases) {
        forced.level = c.file;
        const auto problems = validateLevelText(levelText(forced), c.file).problems;
        if (*c.message)
            EXPECT_THAT(problems, Contains(HasSubstr(c.message))) << c.file;
        else
            EXPECT_THAT(problems, Not(Contains(HasSubstr("decision points")))) << c.file;
    }

    // Late levels that must start inside the board, or on its edge, are held to it.
    int inside = kLateFrom, edge = kLateFrom;
    while (bandFor(inside).start != StartPlace::Inside) ++inside;
    while (bandFor(edge).start != StartPlace::Edge) ++edge;
    LevelDataMsg corner;  // a 3 x 3 square entered at its corner
    setStoredSolution(corner, {0, 1, 2, 8, 7, 6, 12, 13, 14});
    corner.xOffset = corner.yOffset = 1.5f;
    corner.level = inside;
    EXPECT_THAT(validateLevelText(levelText(corner), inside).problems,
                Contains(HasSubstr("the start lies on the edge of the board; this level starts inside")));
    corner.level = edge;
    EXPECT_THAT(validateLevelText(levelText(corner), edge).problems,
                Not(Contains(HasSubstr("the start lies"))));
}

TEST(LevelValidator, CurveAcrossFiles) {
    const fs::path dir = fs::path(ONEPATH_BINARY_DIR) / "level-curve-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](int n, const LevelDataMsg& m) { std::ofstream(dir / levelFileName(n)) << levelText(m); };
    const auto first = generateLevels(kShippedSeed, 10, 2);
    for (int n = 1; n <= 10; ++n) write(n, *first[static_cast<std::size_t>(n)]);
    EXPECT_EQ(validateDir(dir, 10).failures(), 0);

    // Level 8 turned into a mirrored copy of level 7 (with its own number): caught as a repeat.
    LevelDataMsg copy = *first[7];
    for (int& id : copy.blockIndex) id = id / 6 * 6 + (5 - id % 6);
    copy.destIndex = copy.destIndex / 6 * 6 + (5 - copy.destIndex % 6);
    copy.level = 8;
    const Box box = boundingBox(copy);
    copy.xOffset = centringOffsetX(box);
    write(8, copy);
    fs::remove(dir / levelFileName(9));
    const auto messages = validateDir(dir, 10).messages();
    EXPECT_THAT(messages, Contains(HasSubstr("curve: level8.json is the same board as level7.json")));
    EXPECT_THAT(messages, Contains(HasSubstr("level8.json: 10 cells; this level needs 11..11")));
    EXPECT_THAT(messages, Contains(HasSubstr("level9.json: cannot be read")));
    fs::remove_all(dir);
}

TEST(LevelGenerator, SameSeedSameLevelOtherSeedOtherLevel) {
    for (int n : {1, 57, 305}) {
        const auto a = generateLevel(77, n), b = generateLevel(77, n), c = generateLevel(78, n);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(*a, *b);
        EXPECT_TRUE(validateLevelText(levelText(*a), n).problems.empty()) << n;
        // Level 1 is left out: with so few cells two seeds can give the same shape.
        if (n > 1) {
            EXPECT_NE(shapeKey(*a), shapeKey(*c)) << n;
        }
    }
    Rng rng(1);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(rng.below(7), 7u);
}

}  // namespace
