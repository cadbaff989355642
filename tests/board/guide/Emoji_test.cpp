// The reaction to a solved level over its shipped template, opened through the panel manager:
// what shows for each setting and mood, which faces can be drawn, and how it closes.

#include <set>
#include <string>

#include "board/guide/EmojiPanel60.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace {

// The panel is opened and closed through a real panel manager, set up in this small scene that
// holds just the layer roots it hangs panels on. Mood and board state go into the game manager,
// and the emoji setting into the stored preferences, before the panel opens, because the choice of
// face, exclamation and fireworks is checked straight after opening. From there the engine's
// frames drive the animation until the panel closes itself. While it is open, the manager's
// SadToHappy hook can start it over. Scales, sprites and active flags are read directly from the
// panel's fields.
constexpr const char* kUi = R"({"name": "Scene", "children": [
  {"name": "UIRoot", "components": [{"type": "PUIRoot60"}], "children": [
    {"name": "UICamera"}, {"name": "HideRoot", "active": false}, {"name": "MainRoot"},
    {"name": "MiddleRoot"}, {"name": "TipRoot"}, {"name": "PopRoot"}]},
  {"name": "PUIManager60", "components": [{"type": "PUIManager60", "UIRoot": "../UIRoot"}]}]})";

class EmojiTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
        auto ui = eng::Template::fromJson(kUi, "Test/UI");
        ASSERT_TRUE(ui && ui->ok());
        ui->instantiate(nullptr);
        // Instantiating the scene is what sets the static Instance; every later open, close and
        // cache lookup goes through it.
        ASSERT_TRUE(PUIManager60::Instance);
    }

    // The reaction as a completed level opens it.
    EmojiPanel60* open(EmojiType type = EmojiType::Happy, bool boardPlaying = false) {
        gm->emojiType = type;
        gm->isStart = boardPlaying;
        // The cast gives null for a failed open as well as for a panel of another type, so callers
        // assert the result before using it.
        return dynamic_cast<EmojiPanel60*>(PUIManager60::Instance->OpenUI(PUITYPE60::EmojiPanel60));
    }
    // Being in the manager's cache is what counts as open here, so a closed panel must also leave
    // the cache.
    static bool isOpen() { return PUIManager60::Instance->Cached(PUITYPE60::EmojiPanel60) != nullptr; }
    // An active effect node is not enough: at least one particle system below it has to be
    // playing.
    static bool fireworks(const EmojiPanel60* p) {
        if (!p->lihuaEffect->activeInHierarchy()) return false;
        for (auto* ps : p->lihuaEffect->GetComponentsInChildren<eng::ParticleSystem>(true))
            if (ps->isPlaying()) return true;
        return false;
    }
    static std::string said(const EmojiPanel60* p) {
        return p->wooHoo->child(0)->GetComponent<eng::Text>()->text;
    }
    // The last entry is left out on purpose, so a face drawn from it counts as a miss. Writing i +
    // 1 < size keeps an empty set from wrapping round, as size - 1 would. A set of one never
    // matches.
    static bool drawnFrom(const EmojiPanel60* p, const std::vector<std::shared_ptr<eng::Sprite>>& set) {
        for (std::size_t i = 0; i + 1 < set.size(); ++i)
            if (p->emojiImg->sprite == set[i]) return true;
        return false;
    }

    GameManager60* gm = nullptr;
};

// The face and its exclamation sit over the board and the settlement: they must not take a
// touch, and the layer keeps the settlement above them as the current panel.
TEST_F(EmojiTest, ShippedTemplateBindsAndTakesNoTouches) {
    auto t = eng::Resources::load<eng::Template>("UIPrefabs/EmojiPanel60");
    ASSERT_TRUE(t);
    for (const auto& e : t->errors()) ADD_FAILURE() << e;
    const auto* p = t->root().GetComponent<EmojiPanel60>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->UIType, PUITYPE60::EmojiPanel60);
    EXPECT_LT(p->UILevelType, PUILEVELTYPE60::Pop);
    // Five faces in a set leave four that can be drawn, since the last is never picked.
    EXPECT_EQ(p->happyEmj.size(), 5u);
    EXPECT_EQ(p->sadEmj.size(), 5u);
    EXPECT_EQ(p->wooHoo->parent(), p->emojiImg->node()) << "the exclamation grows and shrinks with the face";
    for (const auto* g : t->root().GetComponentsInChildren<eng::Graphic>(true))
        EXPECT_FALSE(g->raycastTarget) << g->node()->path();
}

TEST_F(EmojiTest, SettingAndMoodDecideWhatShows) {
    struct Case {
        const char* name;
        int emoji;
        EmojiType type;
        bool boardPlaying;
        bool picture, happyFace, exclamation, lihua;
        float startScale;
    };
    // With the setting off, a happy mood still ends up with a sad face and the smaller scale, only
    // hidden. The fireworks do not depend on setting or mood, just on the board no longer being in
    // play.
    for (const Case c : {Case{"happy", 1, EmojiType::Happy, false, true, true, true, true, 3},
                         Case{"sad", 1, EmojiType::Sad, false, true, false, false, true, 2},
                         Case{"setting off", 0, EmojiType::Happy, false, false, false, false, true, 2},
                         Case{"mid-level", 1, EmojiType::Happy, true, true, true, true, false, 3}}) {
        SCOPED_TRACE(c.name);
        op::Set(op::keys::Emoji, c.emoji);
        EmojiPanel60* p = open(c.type, c.boardPlaying);
        ASSERT_TRUE(p);
        EXPECT_EQ(fireworks(p), c.lihua);
        EXPECT_EQ(p->emojiImg->node()->activeSelf(), c.picture);
        EXPECT_EQ(p->wooHoo->activeSelf(), c.exclamation);
        EXPECT_TRUE(drawnFrom(p, c.happyFace ? p->happyEmj : p->sadEmj));
        if (c.exclamation) {
            const std::set<std::string> texts(EmojiPanel60::wooHooTexts.begin(),
                                              EmojiPanel60::wooHooTexts.end());
            EXPECT_TRUE(texts.count(said(p))) << said(p);
        }
        EXPECT_FLOAT_EQ(p->emojiImg->node()->localScale().x, c.startScale);
        engine->runFrames(62);  // past the elastic settle
        // The picture settles at half its starting scale: 3 comes down to 1.5 and 2 to 1. The
        // tolerance allows for what is left of the elastic motion.
        EXPECT_NEAR(p->emojiImg->node()->localScale().x, c.startScale / 2, 1e-3f);
        PUIManager60::Instance->CloseUI(PUITYPE60::EmojiPanel60);
        engine->runFrames(1);
    }
}

TEST_F(EmojiTest, TheLastFaceOfASetIsNeverDrawn) {
    eng::Random::seed(7);
    for (EmojiType type : {EmojiType::Happy, EmojiType::Sad}) {
        SCOPED_TRACE(type == EmojiType::Happy ? "happy" : "sad");
        EmojiPanel60* p = open(type);
        ASSERT_TRUE(p);
        const auto& set = type == EmojiType::Happy ? p->happyEmj : p->sadEmj;
        std::set<const eng::Sprite*> faces;
        std::set<std::string> texts;
        for (int i = 0; i < 300; ++i) {
            p->SadToHappy();  // the replay draws again
            faces.insert(p->emojiImg->sprite.get());
            if (type == EmojiType::Happy) texts.insert(said(p));
        }
        EXPECT_EQ(faces,
                  (std::set<const eng::Sprite*>{set[0].get(), set[1].get(), set[2].get(), set[3].get()}));
        if (type == EmojiType::Happy) {
            EXPECT_EQ(texts.size(), EmojiPanel60::wooHooTexts.size());
        }
        PUIManager60::Instance->CloseUI(PUITYPE60::EmojiPanel60);
        engine->runFrames(1);
    }
    const auto one = eng::Sprite::white();
    EXPECT_EQ(EmojiPanel60::Draw({one}), one) << "a set of one keeps its face";
    EXPECT_EQ(EmojiPanel60::Draw({}), nullptr);
}

TEST_F(EmojiTest, ClosesItselfAfterItsAnimation) {
    struct Case {
        const char* name;
        bool boardPlaying;
        int stillOpenAt, closedBy;  // frames
    };
    // After a completion: grow and hold (1.5 s). Mid-level: then shrink and stay gone (1.2 s more).
    for (const Case c : {Case{"after a completion", false, 85, 95}, Case{"mid-level", true, 155, 168}}) {
        SCOPED_TRACE(c.name);
        EmojiPanel60* p = open(EmojiType::Happy, c.boardPlaying);
        ASSERT_TRUE(p);
        engine->runFrames(c.stillOpenAt);
        ASSERT_TRUE(isOpen());
        if (c.boardPlaying) {
            // At frame 155 the face has already shrunk to nothing while the panel is still open,
            // which is the "stay gone" part of the timeline.
            EXPECT_FLOAT_EQ(p->emojiImg->node()->localScale().x, 0);
        }
        engine->runFrames(c.closedBy - c.stillOpenAt);
        EXPECT_FALSE(isOpen());
        EXPECT_FALSE(static_cast<bool>(gm->SadToHappy)) << "the replay hook goes with the screen";
    }
}

TEST_F(EmojiTest, ReplayPlaysAgainOnlyWithTheCashEconomyOn) {
    EmojiPanel60* p = open();
    ASSERT_TRUE(p);
    engine->runFrames(70);
    p->SadToHappy();
    EXPECT_FLOAT_EQ(p->emojiImg->node()->localScale().x, 3) << "played from the start";
    engine->runFrames(70);
    EXPECT_TRUE(isOpen()) << "the replay restarted the timeline";

    currencyOn = false;
    p->SadToHappy();
    engine->runFrames(1);
    EXPECT_FALSE(isOpen());
}

}  // namespace
