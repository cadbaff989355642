// The title bar's key board in a game world: hidden outside key mode and before the first key,
// shown by "ShowKey", and one icon per collected key.

#include <any>

#include "common/events/CommonEvent60.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "screens/TitlePanel60.h"
#include "state/PrefKey.h"

namespace {

class TitleKeysTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        gm = startGame(1);
    }
    void TearDown() override {
        // The panel subscribes to the shared event hub; leave it clean for the next test.
        if (title) title->OnExit();
        GameFixture::TearDown();
    }
    TitlePanel60* open() {
        title = openPanel<TitlePanel60>("TitlePanel60");
        return title;
    }
    int shownKeys() const {
        int n = 0;
        for (const auto& k : title->keys) n += k && k->activeSelf() ? 1 : 0;
        return n;
    }

    GameManager60* gm = nullptr;
    TitlePanel60* title = nullptr;
};

TEST_F(TitleKeysTest, BoardShowsInKeyModeOnly) {
    struct Case {
        CashOutMode mode;
        int keys;
        bool board;
    } cases[] = {{CashOutMode::钥匙, 0, false}, {CashOutMode::钥匙, 3, true}, {CashOutMode::广告, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        gm->cashOutMode = c.mode;
        op::Set(op::keys::KeyAcountCommon, c.keys);
        open();
        EXPECT_EQ(title->keysBoard->activeSelf(), c.board);
        EXPECT_EQ(shownKeys(), c.keys);
        title->OnExit();
        title = nullptr;
    }
}

TEST_F(TitleKeysTest, KeysArriveFromTheBoard) {
    gm->cashOutMode = CashOutMode::钥匙;
    open();
    ASSERT_FALSE(title->keysBoard->activeSelf());
    CommonEvent60::Events().Dispatch(CommonEventField60::ShowKey);
    EXPECT_TRUE(title->keysBoard->activeSelf());

    const eng::Vec3 slot = title->keys[0]->localPosition();
    CommonEvent60::Events().Dispatch(CommonEventField60::AddKey, std::any(eng::Vec3{10, 20, 0}));
    EXPECT_EQ(op::Get(op::keys::KeyAcountCommon), 1);
    EXPECT_EQ(shownKeys(), 1);
    EXPECT_NE(title->keys[0]->localPosition().x, slot.x) << "the key starts where it was picked up";
    engine->runFrames(70);
    EXPECT_NEAR(title->keys[0]->localPosition().x, slot.x, 0.01f);

    // More keys than icons never reach past the list.
    op::Set(op::keys::KeyAcountCommon, static_cast<int>(title->keys.size()));
    CommonEvent60::Events().Dispatch(CommonEventField60::AddKey, std::any(eng::Vec3{}));
    EXPECT_EQ(op::Get(op::keys::KeyAcountCommon), static_cast<int>(title->keys.size()) + 1);
}

}  // namespace
