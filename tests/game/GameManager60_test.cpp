// Start-up recovery, level loading and the level advance of the game manager.

#include "game/GameManager60.h"

#include "game/GameFixture.h"
#include "state/PrefKey.h"

namespace {

using op::Get;
using op::Set;
namespace keys = op::keys;

class GameManagerTest : public GameFixture {};

TEST_F(GameManagerTest, StageRecoveryAtStartUp) {
    // Level 1 pays a base reward of 150, which is above any minimum.
    const struct Case {
        int stage;
        bool currency;
        float money;  // "MoneyCount" after start-up
        int level;    // "LevelIndex" after start-up
        int stageAfter;
    } cases[] = {
        {0, true, 0, 1, 0},    // idle: resume the stored level
        {1, true, 150, 2, 0},  // completed, settlement never shown
        {2, true, 0, 2, 0},    // advance without paying
        {3, true, 150, 2, 0},  // settlement shown, not collected
        {4, true, 375, 2, 0},  // multiplier 2.5 chosen, not added
        {5, true, 150, 2, 0},  // declined, interstitial pending
        {6, true, 0, 2, 0},    // already paid
        {7, true, 0, 1, 0},    // unknown: refused as damage, the level resumes
        {4, false, 0, 2, 0},   // cash economy off: only advance
        {1, false, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Stage " + std::to_string(c.stage) + (c.currency ? " on" : " off"));
        eng::Prefs::openInMemory();
        Set(keys::LevelIndex, 1);
        Set(keys::Stage, c.stage);
        Set(keys::BillMult, 2.5f);
        currencyOn = c.currency;
        GameManager60* gm = startGame();
        EXPECT_FLOAT_EQ(Get(keys::MoneyCount), c.money);
        EXPECT_EQ(Get(keys::LevelIndex), c.level);
        EXPECT_EQ(Get(keys::Stage), c.stageAfter);
        EXPECT_EQ(gm->levelIndex, c.level);
    }
}

TEST_F(GameManagerTest, SettlementJumpAndHintCountAtStartUp) {
    // With the jump flag set, the manager plays level 8 while 7 stays stored, so the two numbers
    // may differ after start-up.
    Set(keys::LevelIndex, 7);
    Set(keys::SettlementJump, 1);
    Set(keys::TipCount, 3);
    GameManager60* gm = startGame();
    EXPECT_EQ(gm->levelIndex, 8);
    EXPECT_EQ(Get(keys::LevelIndex), 7);  // only the played level moves on
    EXPECT_EQ(gm->tipCount, 3);
}

TEST_F(GameManagerTest, LevelNumbersMapToFiles) {
    // Up to 650 the level is its own file number. The later cases fit (level - 100) % 550 + 100, a
    // loop over files 100 to 649: 651 gives 551 % 550 + 100 = 101, 1199 gives 649, and 1200 wraps
    // back to 100.
    const struct {
        int level;
        int file;
    } cases[] = {{1, 1}, {650, 650}, {651, 101}, {1199, 649}, {1200, 100}, {1201, 101}};
    // Cells are numbered row by row, six to a row. From 13, 7 is one row away, 8 is next to 7, and
    // 2 is one row from 8, so the path is unbroken. File 101 is written twice with the same text.
    for (const auto& c : cases) writeLevel(c.file, level(c.file, {7, 8, 2}, 13));
    GameManager60* gm = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const auto since = eng::Log::next();
        gm->ReadData(c.level);
        EXPECT_EQ(gm->fileNumber, c.file);
        EXPECT_EQ(gm->path, "Map/level" + std::to_string(c.file) + ".json");
        EXPECT_TRUE(logged(since, "实际关卡" + std::to_string(c.file)));
        EXPECT_EQ(gm->dataMsg.blockIndex, (std::vector<int>{7, 8, 2}));
    }
}

TEST_F(GameManagerTest, BrokenLevelFileIsSkippedForTheNextSoundOne) {
    // In a 6 by 6 grid the cells run from 0 to 35, so 40 lies outside. Cell 13 is in row 2, column
    // 1 and cell 2 in row 0, column 2, so they don't touch.
    const struct {
        const char* name;
        const char* text;  // nullptr: no file at all
    } cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"col\": 6, "},
        {"no path cells", "{\"col\":6,\"row\":6,\"destIndex\":3,\"blockIndex\":[]}"},
        {"cell outside the grid", "{\"col\":6,\"row\":6,\"destIndex\":3,\"blockIndex\":[40]}"},
        {"cells not neighbours", "{\"col\":6,\"row\":6,\"destIndex\":13,\"blockIndex\":[2]}"},
    };
    // The fallback has destination 2, a value no broken file uses, so reading it back proves that
    // the data came from file 6.
    writeLevel(6, level(6, {1, 0}, 2));
    GameManager60* gm = startGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that "missing" holds in whatever order the cases
        // stand. Removing a file that isn't there is no error.
        std::filesystem::remove(root / "assets/StreamingAssets/Map/level5.json");
        if (c.text) writeLevel(5, c.text);
        const auto since = eng::Log::next();
        gm->ReadData(5);
        EXPECT_EQ(gm->fileNumber, 6);
        EXPECT_EQ(gm->dataMsg.destIndex, 2);
        bool error = false;
        // Skipping has to leave an error in the log, otherwise a damaged level would pass
        // unnoticed. The text is left open and just the severity counts.
        for (const auto& l : eng::Log::since(since)) error |= l.level == eng::LogLevel::Error;
        EXPECT_TRUE(error);
    }
}

TEST_F(GameManagerTest, NextLevelAdvancesAndPoolsTheBoard) {
    writeLevel(3, level(3, {7, 8, 2}, 13));
    Set(keys::LevelIndex, 2);
    GameManager60* gm = startGame();
    eng::Node* scene = engine->scene().createRoot("Board");
    gm->cycleBlocksParent = scene->addChild("CycleBlocks");
    gm->cycleLineParent = scene->addChild("CycleLines");
    eng::Node* board = scene->addChild("Blocks");
    for (int i = 0; i < 3; ++i) gm->blocks.push_back(board->addChild("b" + std::to_string(i)));
    gm->selectLine.push_back(board->addChild("line"));
    gm->tipSelectLine.push_back(board->addChild("tip"));
    Set(keys::Stage, 6);
    std::vector<std::string> order;
    gm->SetTopAct.set(nullptr, [&] { order.push_back("top"); });
    gm->TitleAct.set(nullptr, [&] { order.push_back("title" + std::to_string(gm->levelIndex)); });
    gm->StarAct.add(nullptr, [&] { order.push_back("build"); });
    gm->StarAct.add(nullptr, [&] { order.push_back("slide"); });

    gm->NextLevel();  // no board node: the slide-out is skipped

    EXPECT_EQ(order, (std::vector<std::string>{"top", "title3", "build", "slide"}));
    EXPECT_EQ(Get(keys::LevelIndex), 3);
    EXPECT_EQ(Get(keys::Stage), 0);
    EXPECT_EQ(gm->panelType, PanelType::Start);
    EXPECT_TRUE(gm->btnClick);
    EXPECT_EQ(gm->fileNumber, 3);
    EXPECT_TRUE(gm->blocks.empty());
    EXPECT_TRUE(gm->selectLine.empty() && gm->tipSelectLine.empty());
    EXPECT_EQ(gm->cycleBlocks.size(), 3u);
    EXPECT_EQ(gm->cycleLine.size(), 2u);
    EXPECT_EQ(gm->cycleBlocksParent->childCount(), 3u);
    EXPECT_EQ(gm->cycleLineParent->childCount(), 2u);
}

TEST_F(GameManagerTest, NextLevelSlidesTheBoardOutFirst) {
    writeLevel(2, level(2, {7, 8, 2}, 13));
    GameManager60* gm = startGame();
    eng::Node* mp = engine->scene().createRoot("MoveParent");
    mp->setSize({640, 640});
    gm->moveParent = mp;
    int built = 0;
    gm->StarAct.set(nullptr, [&] { ++built; });
    gm->NextLevel();
    engine->runFrames(9);  // 0.15 s: still moving out
    EXPECT_EQ(built, 0);
    engine->runFrames(12);
    EXPECT_EQ(built, 1);
    EXPECT_FLOAT_EQ(mp->localPosition().x, 320 + 750);  // parked on the right for the slide-in
}

TEST_F(GameManagerTest, ShakeFollowsTheSetting) {
    GameManager60* gm = startGame();
    for (int setting : {1, 0}) {
        vibrations.clear();
        Set(keys::Shake, setting);
        const auto since = eng::Log::next();
        gm->TriggerShake(true);
        EXPECT_TRUE(logged(since, "触发震动！！"));
        // The log line appears under both settings, so it does not prove a vibration. The service
        // is called with 10 ms when the setting is 1 and not at all when it is 0.
        EXPECT_EQ(vibrations, setting ? std::vector<int>{10} : std::vector<int>{});
    }
}

TEST_F(GameManagerTest, ColourIsOneOfThePalette) {
    GameManager60* gm = startGame();
    // One call could land in the palette by chance, so the check is repeated.
    for (int i = 0; i < 20; ++i) {
        gm->GetBlockColor();
        bool found = false;
        for (const auto& c : BlockColor::palette) found |= c.r == gm->blockColor.r && c.b == gm->blockColor.b;
        EXPECT_TRUE(found);
    }
    EXPECT_FLOAT_EQ(BlockColor::zi.g, 175 / 255.f);
}

}  // namespace

#include "engine/ui/Text.h"
#include "game/LogicManager60.h"

namespace {

TEST_F(GameFixture, LoadingBarFillsWithItsPercentage) {
    startGame(1);
    auto holder = eng::Node::create("LogicManager65");
    auto* logic = holder->AddComponent<LogicManager60>();
    engine->scene().adoptRoot(std::move(holder));
    eng::Node* bar = engine->scene().createRoot("Bar");
    bar->setSize({400, 40});
    // The 7 is there to show that the animation moves the bar sideways and leaves its height
    // alone.
    bar->setLocalPosition({0, 7, 0});
    auto* label = engine->scene().createRoot("Label")->AddComponent<eng::Text>();
    bool done = false;
    // The bar is 400 wide and starts a full width to the left. Linear easing over 1 s puts 30
    // frames at about 50%, and the range of 48 to 52 allows for a frame more or less.
    logic->MaskTypeProgressBar(bar, 1.f, eng::Ease::Linear, label, [&] { done = true; });
    EXPECT_FLOAT_EQ(bar->localPosition().x, -400.f);  // starts empty
    EXPECT_EQ(label->text, "0%");
    engine->runFrames(30);  // about half-way
    // stoi stops at the percent sign, so "50%" reads as 50.
    const int pct = std::stoi(label->text);
    EXPECT_GE(pct, 48);
    EXPECT_LE(pct, 52);
    EXPECT_EQ(label->text.back(), '%');
    EXPECT_FALSE(done);
    // 62 frames in all, two more than the second needs, so the last step and the callback have
    // both happened.
    engine->runFrames(32);
    EXPECT_EQ(label->text, "100%");
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(bar->localPosition().y, 7.f);
}

}  // namespace
