// Effects by name, the sound setting, and the notch adaptation.

#include "game/AdaptiveScreen60.h"
#include "game/AudioManager60.h"
#include "game/GameFixture.h"
#include "state/PrefKey.h"

namespace {

class AudioAndScreen : public GameFixture {
protected:
    // The base SetUp points the resource root at an empty temporary folder, so the root is moved
    // to the project's real assets afterwards. That and the audio opening come before startGame,
    // because its one frame already runs the start-up code.
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        eng::Audio::open(true);
        startGame(1);
    }
    void TearDown() override {
        eng::Audio::close();
        GameFixture::TearDown();
    }
};

TEST_F(AudioAndScreen, EverySoundTheGamePlaysHasAClip) {
    ASSERT_TRUE(AudioManager60::Instance);
    for (const char* name :
         {"click",     "hit",          "Slide",        "return",       "win",      "start",       "get",
          "claim",     "diamond_show", "get_diamonds", "get_coin",     "get_skin", "bonus_open",  "bonus_get",
          "bonus_fly", "select",       "submit",       "fullProgress", "expand",   "expand stop", "boom"})
        EXPECT_TRUE(AudioManager60::Instance->Dic_Audio.count(name)) << name;
    EXPECT_FALSE(AudioManager60::Instance->music.empty());
}

TEST_F(AudioAndScreen, EffectsFollowTheSoundSetting) {
    const struct {
        const char* name;
        int sound;
        bool played;
        bool error;
    } cases[] = {
        {"win", 1, true, false},
        {"win", 0, false, false},
        {"no such clip", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " sound " + std::to_string(c.sound));
        op::Set(op::keys::Sound, c.sound);
        // The played sounds and the log both outlive a pass of the loop. Clearing one and marking
        // a position in the other keeps the first case's sound from counting for the second.
        eng::Audio::clearRecent();
        const auto since = eng::Log::next();
        AudioManager60::Instance->PlaySFX(c.name, 0.2f);
        // The name is expected in the log in all three cases, even with sound off or an unknown
        // clip, so this line tells that an effect was asked for, not that it was heard.
        EXPECT_TRUE(logged(since, std::string("音效：") + c.name));
        EXPECT_EQ(!eng::Audio::recent().empty(), c.played);
        EXPECT_EQ(logged(since, "这个音乐片段"), c.error);
    }
}

TEST_F(AudioAndScreen, NotchMovesTheListedNodesDownByHalfItsHeight) {
    ASSERT_TRUE(AdaptiveScreen60::Instance);
    for (int notch : {0, 80}) {
        GameServices::get().notchHeight = [notch] { return notch; };
        // A new node for each notch height starts again at 500. With 80 it must end at 500 - 40 =
        // 460, and with 0 it must stay where it is.
        eng::Node* close = engine->scene().createRoot("Close");
        close->setPosition({100, 500, 0});
        AdaptiveScreen60::Instance->AdaptiveBangScreen(std::vector<eng::Ref<eng::Node>>{close});
        EXPECT_FLOAT_EQ(close->position().y, 500.f - notch * 0.5f) << notch;
        EXPECT_FLOAT_EQ(close->position().x, 100.f);
    }
}

}  // namespace
