// The skin card: what it shows for the pieces and timers of "Skin.json", and its claim over the
// shipped templates of the skin screen and the claim dialog.

#include "skins/SkinInfo60.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "common/Util.h"
#include "economy/PiecesSkin60.h"
#include "engine/prefs/StoreFaults.h"
#include "engine/resources/Template.h"
#include "game/GameFixture.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "sdk/Sdk.h"
#include "sdk/ads/AdsManager.h"
#include "skins/InquriyGetSkinPanel60.h"
#include "skins/SkinPanel60.h"

namespace {

TEST(SkinCardState, CountFillFullAndTimersFromTheStoredRecord) {
    struct Case {
        float owned;
        std::int64_t target, clock;
        int claims;
        const char* count;
        float fill;
        bool full, cooling, out;
    } cases[] = {
        {0, 0, 1000, 5, "0/500", 0, false, false, false},
        {123.5f, 0, 1000, 5, "123.5/500", 0.247f, false, false, false},
        {499.4f, 0, 1000, 5, "499.4/500", 0.9988f, false, false, false},  // still collecting
        {499.5f, 0, 1000, 5, "499.5/500", 0.999f, true, false, false},
        {612, 0, 1000, 5, "612/500", 1, true, false, false},  // never past full
        {10, 301000, 1000, 4, "10/500", 0.02f, false, true, false},
        {10, 1001, 1000, 4, "10/500", 0.02f, false, true, false},  // one millisecond left
        {10, 1000, 1000, 4, "10/500", 0.02f, false, false, false},
        {10, 1000, 1000, 0, "10/500", 0.02f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PiecesSkin60 skins;
        skins.mlPiecesSkin[2] = c.owned;
        skins.targetTimeArry[0].array[2] = c.target;
        skins.ADCount[0].array[2] = c.claims;
        const SkinCardState s = SkinInfo60::State(skins, 2, c.clock);
        EXPECT_EQ(s.count, c.count);
        EXPECT_NEAR(s.fill, c.fill, 1e-4f);
        EXPECT_EQ(s.full, c.full);
        EXPECT_EQ(s.coolingDown, c.cooling);
        EXPECT_EQ(s.outOfClaims, c.out);
        EXPECT_EQ(s.claimable(), !c.full && !c.cooling && !c.out);
    }
    // The clock set back a day after a claim: the card waits one whole cooldown, no longer.
    PiecesSkin60 skins;
    skins.targetTimeArry[0].array[2] = 1000 + PiecesSkin60::kClaimCooldownMs + 86400000;
    EXPECT_EQ(SkinInfo60::State(skins, 2, 1000).remainingMs, PiecesSkin60::kClaimCooldownMs);
}

class SkinClaimTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Resources::setRoot(std::filesystem::path(ONEPATH_SOURCE_DIR) / "assets/Resources");
        // The level files have to exist before startGame loads one.
        for (int f = 1; f <= 2; ++f) writeLevel(f, level(f, {1, 0}, 2));
        gm = startGame(1);
        ASSERT_TRUE(DataManager60::Instance);
        // Points into the data manager's own record, so edits here are what the cards read. It is
        // valid as long as that instance lives.
        skins = &DataManager60::Instance->piecesSkin;
    }

    // The skin screen's card `index` of a page (the middle one unless told), started.
    SkinInfo60* card(int index, int pageIndex = SkinPanel60::kFirstPage) {
        auto t = eng::Resources::load<eng::Template>("UIPrefabs/SkinPanel60");
        EXPECT_TRUE(t && t->ok()) << (t && !t->errors().empty() ? t->errors().front() : "");
        screen = t->instantiate(nullptr);
        engine->runFrames(1);
        auto* page = screen->GetComponent<SkinPanel60>()->Page(pageIndex);
        return page->GetComponentsInChildren<SkinInfo60>()[static_cast<std::size_t>(index)];
    }
    // The claim dialog as the card opens it, its ad answered by `adPays`.
    InquriyGetSkinPanel60* dialog(SkinInfo60* c) {
        c->Claim();
        AdsManager::SetStandInsForTest(
            [this](RewardAdsType type, Action ok, Action fail) {
                asked.push_back(type);
                adPays ? ok() : fail();
            },
            {});
        auto* p = openPanel<InquriyGetSkinPanel60>("InquriyGetSkinPanel60");
        engine->runFrames(60);  // the opening has played: the buttons answer
        return p;
    }
    static std::string label(SkinInfo60* c) {
        return screens::LabelOf(screens::NodeOf(c->claimBtn)->child(0))->text;
    }
    // What "Skin.json" holds for skin `index`.
    float onDisk(int index) {
        return Util::Instance()
            .ReadFromPersistentData<PiecesSkin60>(DataManager60::kSkinFile)
            .mlPiecesSkin[static_cast<std::size_t>(index)];
    }

    GameManager60* gm = nullptr;
    PiecesSkin60* skins = nullptr;
    eng::Node* screen = nullptr;
    std::vector<RewardAdsType> asked;
    bool adPays = true;
};

TEST_F(SkinClaimTest, AWatchedAdGrantsTheShownCountSavesItAndStartsTheCooldown) {
    skins->mlPiecesSkin[1] = 50;
    SkinInfo60* c = card(1);
    EXPECT_EQ(c->loadlText->text, "50/500");
    ASSERT_TRUE(c->claimBtn->interactable);
    InquriyGetSkinPanel60* p = dialog(c);
    const float shown = p->m_getNum;
    EXPECT_EQ(p->debrisText->text, "+10");
    EXPECT_EQ(shown, 10.f);

    p->confirmBtn->onClick.Invoke();
    ASSERT_EQ(asked, std::vector<RewardAdsType>{RewardAdsType::getExtraSkin});
    EXPECT_EQ(skins->mlPiecesSkin[1], 50 + shown);
    EXPECT_EQ(onDisk(1), 50 + shown) << "on disk before the dialog has even closed";
    EXPECT_EQ(c->loadlText->text, "60/500");
    EXPECT_EQ(skins->ClaimsLeft(0, 1), 4);
    engine->runFrames(1);
    EXPECT_FALSE(c->claimBtn->interactable);
    // The cooldown is five minutes; after one frame slightly less than 300 s remain, and the label
    // drops the fraction: 299 s is 4m59s.
    EXPECT_EQ(label(c), "4m59s");
    p->confirmBtn->onClick.Invoke();  // nothing more for the same claim
    EXPECT_EQ(skins->mlPiecesSkin[1], 50 + shown);
}

TEST_F(SkinClaimTest, ARefusedAdOrACancelGrantsNothingAndStartsNoCooldown) {
    skins->mlPiecesSkin[0] = 7;
    SkinInfo60* c = card(0);
    InquriyGetSkinPanel60* p = dialog(c);
    adPays = false;
    p->confirmBtn->onClick.Invoke();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(skins->mlPiecesSkin[0], 7.f);
    EXPECT_EQ(skins->ClaimsLeft(0, 0), 5);
    EXPECT_TRUE(p->confirmBtn->interactable) << "the dialog stays for another try";
    p->cancelBtn->onClick.Invoke();
    // Gives the dialog time to close; p is not used after this.
    engine->runFrames(60);
    EXPECT_EQ(skins->mlPiecesSkin[0], 7.f);
    EXPECT_EQ(skins->ClaimsLeft(0, 0), 5);
    EXPECT_TRUE(c->claimBtn->interactable);
    EXPECT_EQ(label(c), screens::Localized("Claim")) << "no countdown";
}

TEST_F(SkinClaimTest, TheLastClaimOfTheDayLeavesTheCardOutOfClaimsAfterTheCooldownToo) {
    // One claim left, so the claim below uses up the day's allowance and starts a cooldown as
    // well.
    skins->ADCount[0].array[2] = 1;
    SkinInfo60* c = card(2);
    dialog(c)->confirmBtn->onClick.Invoke();
    eng::Node* b = screens::NodeOf(c->claimBtn);
    EXPECT_FALSE(c->claimBtn->interactable);
    EXPECT_FALSE(b->child(0)->activeSelf());
    EXPECT_TRUE(b->child(1)->activeSelf());
    // Clears just the timer. The button must stay disabled, which shows that the missing claims
    // block it independently of the cooldown.
    skins->targetTimeArry[0].array[2] = 0;  // long after the cooldown, the same day
    c->Init();
    EXPECT_FALSE(c->claimBtn->interactable);
    EXPECT_TRUE(b->child(1)->activeSelf());
    // Restores the allowance in the record; the card shows it after the Init() that follows.
    skins->ResetDailyClaims();  // the next day
    c->Init();
    EXPECT_TRUE(c->claimBtn->interactable);
    EXPECT_FALSE(b->child(1)->activeSelf());
}

// The same skin shows on every theme page: its cards count the cooldown down together, not
// three seconds a second.
TEST_F(SkinClaimTest, AScreenOpenedDuringACooldownCountsItInRealTime) {
    skins->targetTimeArry[0].array[1] = Sdk::GetCurrentNtpTime() + 300000;
    SkinInfo60* c = card(1);
    // Ten seconds at 60 frames a second: 300 s becomes about 290 s, or 4m50s. Three cards each
    // counting the same timer would show about 4m30s.
    engine->runFrames(600);
    // The range allows for the starting frame and for the dropped fraction of a second.
    EXPECT_THAT(label(c), ::testing::AnyOf("4m48s", "4m49s", "4m50s"));
}

TEST_F(SkinClaimTest, ACompleteSkinShowsFullWithoutAClaimButton) {
    skins->mlPiecesSkin[3] = 499.5f;
    SkinInfo60* c = card(3);
    EXPECT_TRUE(c->IsFull());
    // A full skin hides the button altogether, unlike a cooldown, which leaves it visible but
    // disabled.
    EXPECT_FALSE(screens::NodeOf(c->claimBtn)->activeSelf());
    EXPECT_TRUE(c->fullMark->activeSelf());
    // The bar keeps the true ratio, 0.999, even though the card already counts as full.
    EXPECT_EQ(c->loadBar->fillAmount, 1.f * 499.5f / 500);
    EXPECT_EQ(c->loadBar->sprite, c->fullFill);
}

}  // namespace

namespace {

// One I/O error on "Skin.json" at a watched-ad claim: the card shows nothing new and starts no
// cooldown, the dialog stays with the save message, and confirming again stores the claim once
// without a second ad.
TEST_F(SkinClaimTest, AClaimThatCannotBeSavedShowsNothingAndItsRetryNeedsNoSecondAd) {
    eng::storefaults::install();
    skins->mlPiecesSkin[0] = 7;
    SkinInfo60* c = card(0);
    InquriyGetSkinPanel60* p = dialog(c);
    ASSERT_TRUE(p->saveFailed);

    eng::storefaults::setIoError(true);
    p->confirmBtn->onClick.Invoke();
    eng::storefaults::setIoError(false);
    engine->runFrames(60);
    EXPECT_EQ(skins->mlPiecesSkin[0], 7.f);
    EXPECT_EQ(skins->ClaimsLeft(0, 0), 5);
    EXPECT_EQ(c->loadlText->text, "7/500");
    EXPECT_EQ(label(c), screens::Localized("Claim")) << "no countdown";
    EXPECT_TRUE(p->saveFailed->activeSelf());

    p->confirmBtn->onClick.Invoke();
    p->confirmBtn->onClick.Invoke();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(skins->mlPiecesSkin[0], 7.f + p->m_getNum);
    EXPECT_EQ(onDisk(0), 7.f + p->m_getNum);
    EXPECT_EQ(skins->ClaimsLeft(0, 0), 4);
    EXPECT_FALSE(p->saveFailed->activeSelf());
    engine->runFrames(1);
    EXPECT_EQ(label(c), "4m59s");
}

// Every theme page shows the same skins, kept in one record: a claim from any page stores its
// pieces and starts the cooldown there.
TEST_F(SkinClaimTest, AClaimFromAnyThemePageUsesTheOneRecord) {
    for (int page = 0; page < SkinPanel60::kPages; ++page) {
        SCOPED_TRACE(page);
        *skins = PiecesSkin60{};
        SkinInfo60* c = card(2, page);
        InquriyGetSkinPanel60* p = dialog(c);
        p->confirmBtn->onClick.Invoke();
        EXPECT_EQ(skins->mlPiecesSkin[2], p->m_getNum);
        EXPECT_EQ(skins->ClaimsLeft(0, 2), 4);
        EXPECT_EQ(onDisk(2), p->m_getNum);
        engine->runFrames(1);
        EXPECT_FALSE(c->claimBtn->interactable) << "cooling down";
    }
}

}  // namespace
