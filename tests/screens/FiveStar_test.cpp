// The rating prompt and the record screen in a game world with a panel manager and the simulated native
// layer: which button a star brings up, when the close button appears, and that every way out moves to the
// next level once, recording a rating only when one was given.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "screens/FiveStarPanel60.h"
#include "screens/RecordPanel60.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/NativeCallLog.h"
#include "sdk/bridge/ProxyChoice.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"
#include "ui/PUIRoot60.h"

namespace {

// "Rate now" and "Send feedback" open their addresses through xdg-open: a silent one comes first
// on PATH, so the tests launch no browser.
void silenceOpener() {
    static const bool done = [] {
        const auto bin =
            std::filesystem::temp_directory_path() / ("onepath_opener_" + std::to_string(::getpid()));
        std::filesystem::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        return true;
    }();
    (void)done;
}

class FiveStarTest : public GameFixture {
protected:
    void SetUp() override {
        silenceOpener();
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        for (int file = 1; file <= 6; ++file) writeLevel(file, level(file, {7, 6, 0}, 1));
        BridgeSettings::SetProxyChoice(ProxyChoice::Default);
        Mgr::Instance().ResetForTest();
        Mgr::Instance().OnGameInit();
    }
    void TearDown() override {
        Mgr::Instance().ResetForTest();
        BridgeSettings::SetProxyChoice(ProxyChoice::Platform);
        GameFixture::TearDown();
    }
    // A fresh world at level 5 with a panel manager.
    void world() {
        gm = startGame(1);
        mgr = startPanels();
        gm->levelIndex = 5;
    }
    // The prompt newly opened in a fresh world.
    FiveStarPanel60* open() {
        world();
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/FiveStarPanel60");
        EXPECT_TRUE(t && t->ok());
        if (t)
            for (const auto& e : t->errors()) ADD_FAILURE() << e;
        auto* p = dynamic_cast<FiveStarPanel60*>(mgr->OpenUI(PUITYPE60::FiveStarPanel60));
        EXPECT_TRUE(p);
        calls = NativeCallLog::Next();
        return p;
    }
    static bool shown(const eng::Ref<eng::Button>& b) { return b && b->node()->activeSelf(); }
    static float fill(const FiveStarPanel60* p, int i) {
        return p->stars[static_cast<std::size_t>(i)]->node()->child(0)->localScale().x;
    }
    std::vector<std::vector<std::string>> jumps() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& c : NativeCallLog::Since(calls))
            if (c.method == "Jump") out.push_back(c.args);
        return out;
    }

    // Both pointers belong to the latest world(); a test that loops gets new ones on each pass.
    GameManager60* gm = nullptr;
    PUIManager60* mgr = nullptr;
    std::uint64_t calls = 0;
};

TEST_F(FiveStarTest, FifthStarOffersTheStoreOtherStarsFeedbackAndOnlyTheFirstPressCounts) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(testing::Message() << "star " << k + 1);
        FiveStarPanel60* p = open();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->stars.size(), 5u);
        // The stored count carries over from pass to pass although the world is new, so the third
        // pass (k = 2) expects 3.
        EXPECT_EQ(op::Get(op::keys::ShowFiveStarTimer), k + 1) << "every showing is counted";
        engine->runFrames(70);  // the opening ends and the stars listen
        EXPECT_TRUE(p->fingerRec->activeSelf());
        EXPECT_FALSE(shown(p->evaluateBtn));
        EXPECT_FALSE(shown(p->feedBookBtn));

        p->stars[static_cast<std::size_t>(k)]->onClick.Invoke();
        // With k = 0 the presses are star 1 then star 5, with k = 4 the reverse, so a counted
        // second press would swap the offered button. With k = 2 both hit the same star.
        p->stars[static_cast<std::size_t>(4 - k)]->onClick.Invoke();  // a second press, another star
        engine->runFrames(30);
        EXPECT_EQ(shown(p->evaluateBtn), k == 4);
        EXPECT_EQ(shown(p->feedBookBtn), k != 4);
        EXPECT_FALSE(p->fingerRec->activeSelf());
        // Stars fill up to and including the pressed one: k = 2 fills stars 1 to 3 and leaves 4
        // and 5 empty.
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(fill(p, i), i <= k ? 1.f : 0.f) << "star " << i + 1;
        EXPECT_EQ(op::Get(op::keys::IsScore), 0) << "a star alone is not a rating";
    }
}

TEST_F(FiveStarTest, CloseAppearsAfterThreeSecondsOrOneAndAHalfAfterAStar) {
    struct Case {
        int starAtFrame;  // -1: no star
        // Frames at 60 a second, placed around the expected moment. Without a star it is 180,
        // checked at 174 and 186. A star at 72 gives 72 + 90 = 162, checked at 150 and 168. A star
        // at 174 gives 264; being hidden at 186 proves that the appearance at 180 was cancelled.
        int hiddenAt, shownAt;
    };
    // A star at 2.9 s cancels the 3 s appearance; its own comes 1.5 s later.
    for (const Case c : {Case{-1, 174, 186}, Case{72, 150, 168}, Case{174, 186, 270}}) {
        SCOPED_TRACE(c.starAtFrame);
        FiveStarPanel60* p = open();
        ASSERT_TRUE(p);
        EXPECT_FALSE(shown(p->closeBtn));
        int frame = 0;
        // Takes frame numbers counted from the opening, not durations, so calls must go upwards:
        // after until(174), until(186) runs 12 frames.
        auto until = [&](int f) {
            engine->runFrames(f - frame);
            frame = f;
        };
        if (c.starAtFrame >= 0) {
            until(c.starAtFrame);
            p->stars[1]->onClick.Invoke();
        }
        until(c.hiddenAt);
        EXPECT_FALSE(shown(p->closeBtn));
        until(c.shownAt);
        EXPECT_TRUE(shown(p->closeBtn));
    }
}

TEST_F(FiveStarTest, EveryWayOutStartsTheNextLevelOnce) {
    struct Case {
        const char* name;
        int star;  // -1: none
        // Besides the expected stored value this picks the button to press: 0 means the close
        // button, 1 one of the two rating buttons.
        int isScore;
        std::vector<std::vector<std::string>> jumps;
    };
    const Case cases[] = {{"close", -1, 0, {}},
                          {"close after a star", 2, 0, {}},
                          {"rate", 4, 1, {{"Market", ""}}},
                          {"feedback", 0, 1, {{"Email", ""}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rating cases leave 1 stored, and that would carry over into the next pass.
        op::Set(op::keys::IsScore, 0);
        FiveStarPanel60* p = open();
        ASSERT_TRUE(p);
        engine->runFrames(70);
        if (c.star >= 0) p->stars[static_cast<std::size_t>(c.star)]->onClick.Invoke();
        // Together with the 70 frames before, this passes the latest appearance of the close
        // button: 180 without a star, 70 + 90 = 160 with one.
        engine->runFrames(200);
        const eng::Ref<eng::Button> out = c.isScore == 0 ? p->closeBtn
                                          : c.star == 4  ? p->evaluateBtn
                                                         : p->feedBookBtn;
        ASSERT_TRUE(shown(out));
        // Three presses follow without a frame between them, the last on another way out. Were
        // each one counted, the level would go from 5 to 8 instead of 6.
        out->onClick.Invoke();
        out->onClick.Invoke();
        p->closeBtn->onClick.Invoke();
        // Gives the closing time to finish; from here on only the manager, the game and stored
        // values are read, not the panel.
        engine->runFrames(60);
        EXPECT_EQ(gm->levelIndex, 6);
        EXPECT_FALSE(mgr->Cached(PUITYPE60::FiveStarPanel60));
        EXPECT_EQ(op::Get(op::keys::IsScore), c.isScore);
        EXPECT_EQ(jumps(), c.jumps);
    }
}

// The record screen has nothing to show yet; its close button closes it at once and only once.
TEST_F(FiveStarTest, RecordScreenClosesAtOnce) {
    world();
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/RecordPanel60");
    ASSERT_TRUE(t && t->ok());
    for (const auto& e : t->errors()) ADD_FAILURE() << e;
    auto* p = dynamic_cast<RecordPanel60*>(mgr->OpenUI(PUITYPE60::RecordPanel60));
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->closeBtn);
    // A reference of its own lets the button be examined after the close without going through the
    // panel pointer.
    const eng::Ref<eng::Button> close = p->closeBtn;
    close->onClick.Invoke();
    EXPECT_FALSE(mgr->Cached(PUITYPE60::RecordPanel60));
    // The reference may have become empty together with the screen, which counts as no listeners.
    EXPECT_EQ(close ? close->onClick.listenerCount() : 0u, 0u) << "the handler goes with the screen";
    // Unlike the rating prompt, closing this screen leaves the level where it was.
    EXPECT_EQ(gm->levelIndex, 5);
}

}  // namespace
