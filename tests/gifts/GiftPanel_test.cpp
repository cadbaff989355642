// The gift screen over its real template, with ads that pay at once: whichever button takes
// the gift, a second press (or a second reward) pays nothing more, and the board gets its input
// back when the screen has closed.

#include <filesystem>

#include "economy/Data60.h"
#include "economy/FailingDisk.h"
#include "game/GameFixture.h"
#include "gifts/GiftPanel60.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

namespace {

class GiftPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
    }
};

TEST_F(GiftPanelTest, APressedTwiceGiftPaysOnceAndGivesTheBoardBack) {
    struct Case {
        const char* what;
        int freeTaken;
        std::size_t button;  // getBtn index pressed twice
        bool paid;
    };
    const Case cases[] = {
        {"the free button", 0, 1, true},
        {"the ad button", 2, 0, true},
        {"the free button of a gift behind an ad", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Prefs::openInMemory();
        op::Set(op::keys::MoneyCount, 8000.f);
        op::Set(op::keys::FreeTimer, c.freeTaken);
        GameManager60* gm = startGame(1);
        gm->levelIndex = 5;
        PUIManager60* mgr = startPanels();
        gm->isStart = false;  // as the touched icon leaves it
        auto* p = dynamic_cast<GiftPanel60*>(mgr->OpenUI(PUITYPE60::GiftPanel60));
        ASSERT_TRUE(p);
        ASSERT_EQ(p->getBtn.size(), 2u);
        const float amount = p->m_Value;  // the panel is gone once it has paid and closed
        EXPECT_GT(amount, 0.f);
        engine->runFrames(60);  // the buttons answer once the mask has faded in
        p->getBtn[c.button]->onClick.Invoke();
        p->getBtn[c.button]->onClick.Invoke();
        p->closeBtn->onClick.Invoke();  // hidden on a free gift; after a payment it must not undo it
        engine->runFrames(300);

        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 8000.f + (c.paid ? amount : 0.f));
        EXPECT_EQ(op::Get(op::keys::FreeTimer), c.freeTaken + (c.paid && c.button == 1 ? 1 : 0));
        EXPECT_EQ(op::Get(op::keys::GiftShowTimer), 1);
        if (c.paid) {
            EXPECT_EQ(mgr->Cached(PUITYPE60::GiftPanel60), nullptr) << "the screen closes after the bills";
            EXPECT_TRUE(gm->isStart);
        }
    }
}

}  // namespace

namespace {

// A gift taken while the disk is full: no bills fly, the screen stays with the save message and
// the board stays paused; the same button pays it, once, when the disk has room again.
TEST_F(GiftPanelTest, AGiftThatCannotBeSavedStaysOnScreenAndItsRetryPaysOnce) {
    struct Case {
        const char* what;
        int freeTaken;
        std::size_t button;
    };
    for (const Case& c : {Case{"free", 0, 1}, Case{"behind an ad", 2, 0}}) {
        SCOPED_TRACE(c.what);
        FailingDisk disk(root / "data");
        op::Set(op::keys::MoneyCount, 8000.f);
        op::Set(op::keys::FreeTimer, c.freeTaken);
        GameManager60* gm = startGame(1);
        gm->levelIndex = 5;
        PUIManager60* mgr = startPanels();
        gm->isStart = false;
        auto* p = dynamic_cast<GiftPanel60*>(mgr->OpenUI(PUITYPE60::GiftPanel60));
        ASSERT_TRUE(p && p->saveFailed);
        const float amount = p->m_Value;
        engine->runFrames(60);

        FailingDisk::full(true);
        p->getBtn[c.button]->onClick.Invoke();
        engine->runFrames(300);
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 8000.f);
        EXPECT_EQ(op::Get(op::keys::FreeTimer), c.freeTaken);
        ASSERT_EQ(mgr->Cached(PUITYPE60::GiftPanel60), p) << "the screen stays";
        EXPECT_TRUE(p->saveFailed->activeSelf());
        EXPECT_FALSE(gm->isStart);

        FailingDisk::full(false);
        p->getBtn[c.button]->onClick.Invoke();
        p->getBtn[c.button]->onClick.Invoke();
        engine->runFrames(300);
        EXPECT_FLOAT_EQ(op::Get(op::keys::MoneyCount), 8000.f + amount);
        EXPECT_EQ(op::Get(op::keys::FreeTimer), c.freeTaken + (c.button == 1 ? 1 : 0));
        EXPECT_EQ(mgr->Cached(PUITYPE60::GiftPanel60), nullptr);
        EXPECT_TRUE(gm->isStart);
    }
}

}  // namespace
