#include "rewards/box/BoxPanel60.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/NumberFormat.h"
#include "common/events/CommonEvent60.h"
#include "economy/ABManager60.h"
#include "economy/Data60.h"
#include "economy/PiecesSkin60.h"
#include "economy/Wallet.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void BoxPanel60::describe(eng::Fields<BoxPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &BoxPanel60::maskImg).required();
    f.field("closeBtn", &BoxPanel60::closeBtn).required();
    f.field("closeBtnNone", &BoxPanel60::closeBtnNone).required();
    f.field("contentTra", &BoxPanel60::contentTra).required();
    f.field("openBtn", &BoxPanel60::openBtn);
    f.field("amazonSprite", &BoxPanel60::amazonSprite);
    f.field("moneySprite", &BoxPanel60::moneySprite);
    f.field("boxAni", &BoxPanel60::boxAni);
    f.field("ADsprite", &BoxPanel60::ADsprite);
    f.field("effect", &BoxPanel60::effect);
    f.field("effectPar", &BoxPanel60::effectPar);
    f.field("titleTra", &BoxPanel60::titleTra);
    f.field("subhead", &BoxPanel60::subhead);
    f.field("saveFailed", &BoxPanel60::saveFailed);
    f.field("ml_debrisSprites", &BoxPanel60::ml_debrisSprites);
    f.field("ff_debrisSprites", &BoxPanel60::ff_debrisSprites);
    f.field("rl_debrisSprites", &BoxPanel60::rl_debrisSprites);
}

namespace {
// Data60 may carry its own random source, which then decides the draws made here.
int draw(int low, int high) {
    if (Data60* d = Data60::Instance; d && d->random.range) return d->random.range(low, high);
    return eng::Random::range(low, high);
}

// A prize is a gain: shown with its "+", as on every other screen.
std::string shown(float v) {
    return "+" + op::FormatNumber(static_cast<double>(v), op::Get(op::keys::DecimalSwitchJ));
}
}  // namespace

// ------------------------------------------------------------------ opening and closing

void BoxPanel60::OnEnter() {
    PUIBase60::OnEnter();
    // The sets and button states must be ready before OpenAni attaches the handlers.
    Init();
    OpenAni();
}

void BoxPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

// Destroyed without being closed (a scene change): the event hub must not keep calling us.
void BoxPanel60::OnDestroy() {
    RemoveMonitor();
}

void BoxPanel60::Init() {
    // Reset first: DataDeal reads this count to choose between the free and the ad layout.
    if (GameManager60* gm = GameManager60::Instance) gm->m_openTimer = 0;
    for (auto& a : boxAni)
        if (a) a->Play("baoxiang-1", true);
    GetBoxInfo();
    DataDeal();
    screens::Click("bonus_get");
}

void BoxPanel60::AdaptiveNotchScreen() {
    if (AdaptiveScreen60* a = AdaptiveScreen60::Instance)
        a->AdaptiveBangScreen(std::vector<eng::Ref<eng::Node>>{eng::Ref<eng::Node>(screens::NodeOf(closeBtn)),
                                                               titleTra, subhead});
}

void BoxPanel60::OpenAni() {
    AdaptiveNotchScreen();
    AddMonitor();
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->OpenAni1(maskImg.get(), closeBtnNone.get(), contentTra.get(), {});
}

void BoxPanel60::AddMonitor() {
    // Attaching twice would answer each tap twice, so a repeated call returns early.
    if (!handlers_.empty() || listening_) return;
    handlers_.on(closeBtn, this, [](BoxPanel60& p) { p.Close(); });
    for (std::size_t i = 0; i < openBtn.size(); ++i) {
        const int index = static_cast<int>(i);
        handlers_.on(openBtn[i], this, [index](BoxPanel60& p) { p.OpenBox(index); });
    }
    CommonEvent60::Events().AddEventListener(
        CommonEventField60::BoxClose, CommonEvent60::OnActionHandler::bind<&BoxPanel60::BoxCloseEvent>(this));
    listening_ = true;
}

void BoxPanel60::RemoveMonitor() {
    handlers_.clear();
    // The flag keeps OnExit and OnDestroy from removing the listener a second time after CloseAni
    // has done it.
    if (listening_)
        CommonEvent60::Events().RemoveEventListener(
            CommonEventField60::BoxClose,
            CommonEvent60::OnActionHandler::bind<&BoxPanel60::BoxCloseEvent>(this));
    listening_ = false;
}

void BoxPanel60::CloseAni() {
    // Handlers go before the animation starts, so a tap during it reaches nothing.
    RemoveMonitor();
    auto close = [] {
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::BoxPanel60);
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni1(maskImg.get(), closeBtnNone.get(), contentTra.get(), close, 0.2f, 0.3f);
    else
        close();
}

// ------------------------------------------------------------------ prize sets

void BoxPanel60::GetBoxInfo() {
    // Replaces any sets left from an earlier visit. The running totals are passed to the draws, so
    // a later set can take account of what the earlier ones give.
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    gm->m_boxs.clear();
    Data60* data = Data60::Instance;
    PiecesSkin60* skins = DataManager60::Instance ? &DataManager60::Instance->piecesSkin : nullptr;
    const int ml = static_cast<int>(SkinGameType60::ml);
    float pointsSoFar = 0, dollarsSoFar = 0;
    for (int n = 0; n < kBoxSets; ++n) {
        BoxInfo box;
        const float points = data ? data->OutputBoxAmazon(pointsSoFar) : 0.f;
        // Points are whole: 3.7 is stored as 3 and adds 3 to the running total, while a draw below
        // 1 would truncate to nothing and counts as no prize.
        if (points >= 1) {
            box.amazon = static_cast<int32_t>(points);
            box.blockPropType1 = BlockPropType60::Amazon;
            pointsSoFar += static_cast<float>(box.amazon);
        } else {
            box.amazon = 0;
            box.blockPropType1 = BlockPropType60::None;
        }
        // Every call is a fresh draw: the probe decides, the second draw is what the box holds.
        const float min = data ? data->aBManager.GetABState(abname::MinOutput) : 0.f;
        if (data && data->OutputBoxDollars(dollarsSoFar) >= min) {
            box.money = data->OutputBoxDollars(dollarsSoFar);
            box.blockPropType2 = BlockPropType60::Money;
            dollarsSoFar += box.money;
        } else {
            box.money = 0;
            box.blockPropType2 = BlockPropType60::None;
        }
        // Three different skins in draw order; a complete skin has no pieces left to give.
        std::vector<int> pool{0, 1, 2, 3};
        BlockPropType60* types[3] = {&box.blockPropType3, &box.blockPropType4, &box.blockPropType5};
        PiecesSkin60::PiecesInfo* pieces[3] = {&box.debrisType3, &box.debrisType4, &box.debrisType5};
        for (int slot = 0; slot < 3; ++slot) {
            // Drawing 1 from {0, 1, 2, 3} takes skin 1 and leaves {0, 2, 3}, so a second 1 takes
            // skin 2. The position is clamped in case the source returns its upper bound.
            const auto at = static_cast<std::size_t>(draw(0, static_cast<int>(pool.size())));
            const int skin = pool[std::min(at, pool.size() - 1)];
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(std::min(at, pool.size() - 1)));
            if (!skins || skins->CheckCurSkin(ml, skin)) {
                *types[slot] = BlockPropType60::None;
                *pieces[slot] = PiecesSkin60::PiecesInfo{skin, 0};
            } else {
                *types[slot] = BlockPropType60::Debris;
                *pieces[slot] = skins->SelectMlPieces(skin, false);
            }
        }
        gm->m_boxs.push_back(box);
    }
}

// ------------------------------------------------------------------ the boxes

eng::Node* BoxPanel60::PrizeDisplay(int index) const {
    // The display is the second child of the button's parent, so the scene must keep that order.
    if (index < 0 || index >= static_cast<int>(openBtn.size())) return nullptr;
    eng::Node* b = screens::NodeOf(openBtn[static_cast<std::size_t>(index)]);
    return b && b->parent() ? b->parent()->child(1) : nullptr;
}

// Lays out the screen for the next box and unlocks tapping. It runs on entry and again after an
// opening, when the count is above zero and the ad layout applies.
void BoxPanel60::DataDeal() {
    m_click = true;
    const bool fresh = !GameManager60::Instance || GameManager60::Instance->m_openTimer == 0;
    eng::Node* close = screens::NodeOf(closeBtn);
    if (fresh) {
        // The close button stays hidden until the free box has been opened.
        screens::SetActive(close, false);
        for (int i = 0; i < static_cast<int>(openBtn.size()); ++i)
            if (eng::Node* d = PrizeDisplay(i)) d->setLocalScale({0, 0, 1});
    } else {
        // Only the first switch pops the button in; on later passes it is already active.
        if (close && !close->activeSelf()) {
            close->setActive(true);
            close->setLocalScale({0, 0, 1});
            eng::tween::scale(close, 1.f, 0.3f).setEase(eng::Ease::OutBack);
        }
        // Every further box costs an ad: the buttons carry the ad icon, the caption moves aside.
        for (auto& b : openBtn) {
            eng::Node* n = screens::NodeOf(b);
            if (!n) continue;
            if (eng::Node* icon = n->child(1)) {
                if (auto* img = icon->GetComponent<eng::Image>(); img && ADsprite) img->sprite = ADsprite;
                icon->setActive(true);
            }
            if (eng::Node* caption = n->child(0)) {
                caption->setLocalPosition({25, 3.7f, 0});
                caption->setSizeDelta({90, 40});
            }
        }
    }
    // The subtitle tells what the next box costs: first "free", then "more".
    if (eng::Node* s = subhead.get()) {
        screens::SetActive(s->child(0), fresh);
        screens::SetActive(s->child(1), !fresh);
    }
}

void BoxPanel60::OpenBox(int index) {
    if (!m_click || closing_) return;
    if (index < 0 || index >= static_cast<int>(openBtn.size())) return;
    GameManager60* gm = GameManager60::Instance;
    if (!gm || gm->m_boxs.empty()) return;  // every prepared set is used
    isConfirm = false;
    m_click = false;
    CancelInvoke("confirm");
    eng::Ref<BoxPanel60> self(this);
    Invoke(
        "confirm",
        [self] {
            if (self) self->isConfirm = true;
        },
        kConfirmDelay);
    if (gm->m_openTimer == 0 || owedBox_) {
        owedBox_ = false;
        startRoutine(OpenBoxRoutine(index));
        return;
    }
    screens::Click();
    pendingAdBox_ = index;
    SDKManager::OnAdClick(
        RewardAdsType::getExtraBox,
        [self, index] {
            // One reward opens one box: a repeated or late grant opens nothing more.
            if (!self || self->pendingAdBox_ != index || self->closing_) return;
            self->pendingAdBox_ = -1;
            self->startRoutine(self->OpenBoxRoutine(index));
            if (GameManager60* g = GameManager60::Instance)
                BuryPoint60::Instance().extra_bonus_click(g->m_openTimer, op::Get(op::keys::MoneyCount));
        },
        [self, index] {
            if (!self || self->pendingAdBox_ != index) return;
            self->pendingAdBox_ = -1;
            self->m_click = true;
        });
}

eng::Routine BoxPanel60::OpenBoxRoutine(int index) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) co_return;
    opening_ = true;
    const auto i = static_cast<std::size_t>(index);
    BuryPoint60::Instance().bonus_click();
    gm->m_openTimer += 1;
    screens::Click("bonus_open");
    gm->btnClick = false;
    screens::SetActive(screens::NodeOf(openBtn[i]), false);
    for (auto& p : effectPar)
        if (p) p->Play();
    if (i < boxAni.size() && boxAni[i]) {
        boxAni[i]->Play("baoxiang-2", false);
        boxAni[i]->Queue("baoxiang-3", true);
    }
    co_await eng::wait(0.4);

    if (i < effect.size() && effect[i]) effect[i]->Play();
    co_await eng::wait(0.1);

    gm = GameManager60::Instance;
    if (!gm || gm->m_boxs.empty()) {
        opening_ = false;
        m_click = true;
        DataDeal();
        co_return;
    }
    gm->boxIndex =
        std::clamp(draw(0, static_cast<int>(gm->m_boxs.size())), 0, static_cast<int>(gm->m_boxs.size()) - 1);
    const BoxInfo info = gm->m_boxs[static_cast<std::size_t>(gm->boxIndex)];
    const bool saved = Credit(info);
    screens::SetActive(saveFailed.get(), !saved);
    if (!saved) {
        // Nothing is paid, counted or shown: the box closes again, and the press it was paid
        // for (free, or by its ad) opens it once the save holds.
        gm->m_openTimer -= 1;
        owedBox_ = true;
        screens::SetActive(screens::NodeOf(openBtn[i]), true);
        if (i < boxAni.size() && boxAni[i]) boxAni[i]->Play("baoxiang-1", true);
        opening_ = false;
        m_click = true;
        co_return;
    }
    eng::Node* display = PrizeDisplay(index);
    ShowPrize(display, info);
    opening_ = false;
    co_await eng::wait(1.0);

    screens::SetActive(display, false);
    levelend::Facts facts = screens::LevelEndFacts();
    facts.boxOpened = true;
    if (!screens::OpenLevelEndStep(levelend::Next(levelend::Step::Box, facts))) {
        // Without the collect-all screen nobody retires the set: do it here, so that a later box
        // cannot pay the same prize again.
        gm = GameManager60::Instance;
        if (gm && gm->boxIndex >= 0 && gm->boxIndex < static_cast<int>(gm->m_boxs.size()))
            gm->m_boxs.erase(gm->m_boxs.begin() + gm->boxIndex);
        // ...and get the ad for the next box ready, as the collect-all screen would on leaving.
        if (gm && !gm->m_boxs.empty()) AdsManager::OnUIShow(RewardAdsType::getExtraBox);
    }
    m_click = true;
    DataDeal();
}

bool BoxPanel60::Credit(const BoxInfo& info) {
    DataManager60* dm = DataManager60::Instance;
    Wallet::BoxPrize prize;
    if (info.blockPropType1 == BlockPropType60::Amazon) prize.points = static_cast<float>(info.amazon);
    if (info.blockPropType2 == BlockPropType60::Money) prize.dollars = info.money;
    const std::array<std::pair<BlockPropType60, const PiecesSkin60::PiecesInfo*>, 3> slots{
        std::pair{info.blockPropType3, &info.debrisType3}, std::pair{info.blockPropType4, &info.debrisType4},
        std::pair{info.blockPropType5, &info.debrisType5}};
    for (const auto& [type, piece] : slots)
        if (type == BlockPropType60::Debris) prize.pieces.push_back(*piece);
    return Wallet::PayBox(prize, dm ? &dm->piecesSkin : nullptr);
}

void BoxPanel60::ShowPrize(eng::Node* display, const BoxInfo& info) {
    // Points go to the first row and dollars to the second; pieces get no row here.
    if (!display) return;
    display->setActive(true);
    display->setLocalScale({0, 0, 1});
    eng::tween::scale(display, 1.f, 0.1f).setEase(eng::Ease::OutBack);
    auto fill = [](eng::Node* row, const std::shared_ptr<eng::Sprite>& sprite, const std::string& text,
                   float scale, float labelScale) {
        if (!row) return;
        row->setActive(true);
        if (auto* img = row->GetComponent<eng::Image>(); img && sprite) img->sprite = sprite;
        // The label sits inside the row, so the scales multiply: 0.3 * 3.3 = 0.99 for points and
        // 0.5 * 2 = 1 for dollars keep the text near full size while the icon shrinks.
        row->setLocalScale({scale, scale, 1});
        eng::Node* label = row->child(0);
        if (label) label->setLocalScale({labelScale, labelScale, 1});
        if (eng::Text* t = screens::LabelOf(label ? label : row)) t->setText(text);
    };
    if (info.blockPropType1 == BlockPropType60::None)
        screens::SetActive(display->child(0), false);
    else
        fill(display->child(0), amazonSprite, shown(static_cast<float>(info.amazon)), 0.3f, 3.3f);
    if (info.blockPropType2 == BlockPropType60::None)
        screens::SetActive(display->child(1), false);
    else
        fill(display->child(1), moneySprite, shown(info.money), 0.5f, 2.f);
}

// ------------------------------------------------------------------ leaving

void BoxPanel60::Close() {
    // Not while a box is still paying out: the prize of a watched ad must not be lost.
    if (!isConfirm || closing_ || opening_) return;
    closing_ = true;
    CloseAni();
    const bool onlyFree = GameManager60::Instance && GameManager60::Instance->m_openTimer == 1;
    if (!onlyFree) {
        Continue();
        return;
    }
    eng::Ref<BoxPanel60> self(this);
    auto next = [self] {
        if (self) self->Continue();
    };
    SDKManager::OnAdClick(FullAdsType::abandonExtraBox, next, next);
    // An interstitial answers inside the request; one that cannot be placed must not strand the
    // player on the solved board.
    if (!continued_) Continue();
}

void BoxPanel60::Close(const std::any&) {
    Close();
}

void BoxPanel60::Continue() {
    // Both ad callbacks and the direct calls in Close can land here; the first one moves the level
    // on.
    if (continued_) return;
    continued_ = true;
    screens::Click();
    // Counts completed visits to the screen, not boxes opened.
    op::Set(op::keys::GetTreasureBoxTimer, op::Get(op::keys::GetTreasureBoxTimer) + 1);
    screens::LevelEndStepDone(levelend::Step::Box, screens::LevelEndFacts());
}
