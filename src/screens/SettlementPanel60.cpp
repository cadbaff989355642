#include "screens/SettlementPanel60.h"

#include <algorithm>

#include "common/NumberFormat.h"
#include "common/Text.h"
#include "economy/ABManager60.h"
#include "economy/ABSwitch60.h"
#include "economy/Data60.h"
#include "economy/LevelEnd.h"
#include "economy/RewardMath.h"
#include "economy/Wallet.h"
#include "engine/fx/SkeletonAnimation.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "state/AdLevels.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

// Fields without required() may be unset, so the methods test them or their list sizes before use;
// an absent light, box or special picture only drops its effect.
void SettlementPanel60::describe(eng::Fields<SettlementPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &SettlementPanel60::maskImg).required();
    f.field("contentTra", &SettlementPanel60::contentTra).required();
    f.field("rotateLight", &SettlementPanel60::rotateLight);
    f.field("boxPlanRect", &SettlementPanel60::boxPlanRect);
    f.field("boxPlanText", &SettlementPanel60::boxPlanText);
    f.field("boxBarEntirety", &SettlementPanel60::boxBarEntirety).required();
    f.field("rollBar", &SettlementPanel60::rollBar).required();
    f.field("specialMutis", &SettlementPanel60::specialMutis);
    f.field("specialImg", &SettlementPanel60::specialImg);
    f.field("flyEffect", &SettlementPanel60::flyEffect).required();
    f.field("flyMoney", &SettlementPanel60::flyMoney).required();
    f.field("getMode", &SettlementPanel60::getMode);
    f.field("doubleBtn", &SettlementPanel60::doubleBtn).required();
    f.field("doubleNoADBtn", &SettlementPanel60::doubleNoADBtn).required();
    f.field("noThanksBtn", &SettlementPanel60::noThanksBtn).required();
    f.field("claimBtn", &SettlementPanel60::claimBtn).required();
    f.field("doubleBtn2", &SettlementPanel60::doubleBtn2).required();
    f.field("doubleNoADBtn2", &SettlementPanel60::doubleNoADBtn2).required();
    f.field("getBtn2", &SettlementPanel60::getBtn2).required();
    f.field("text", &SettlementPanel60::text).required();
    f.field("multi", &SettlementPanel60::multi).required();
    f.field("boxAni", &SettlementPanel60::boxAni);
    f.field("saveRetry", &SettlementPanel60::saveRetry);
}

namespace {
using Step = levelend::SettlementProgress::Step;

int level() {
    return GameManager60::Instance ? GameManager60::Instance->levelIndex : 1;
}
// Reads the stored balance at each call, so the log lines around a payment show the amounts before
// and after it.
float money() {
    return op::Get(op::keys::MoneyCount);
}
}  // namespace

// Rounds with the same format the amount label uses, so the base that is stored and paid matches
// the one on screen.
float SettlementPanel60::RoundForDisplay(float v) {
    return op::reward::roundToFormat(v, op::Get(op::keys::DecimalSwitchJ));
}

// Gives the strip offset at which entry ran stops: whole turns, minus the start entry's share,
// plus ran + 1 shares of 1/n. With, say, 10 turns, 5 multipliers and a zero position of 2, entry 1
// stops at 10 - 0.4 + 0.4 = 10 and entry 2 at 10.2.
float SettlementPanel60::StripTarget(int ran) const {
    const float n = static_cast<float>(m_mults.size());
    return static_cast<float>(m_turns) - m_zeroPosIndex * (1.f / n) + static_cast<float>(ran + 1) / n;
}

void SettlementPanel60::OnEnter() {
    if (GameManager60* gm = GameManager60::Instance) {
        eng::Ref<SettlementPanel60> self(this);
        gm->nextAct.set(this, [self] {
            if (self) self->Next();
        });
    }
    PUIBase60::OnEnter();
    DataDeal();
    OpenAni();
}

void SettlementPanel60::OnExit() {
    RemoveMonitor();
    returnMoneyButton();
    PUIBase60::OnExit();
}

void SettlementPanel60::DataDeal() {
    Data60* data = Data60::Instance;
    GameManager60* gm = GameManager60::Instance;
    m_mode = data && data->aBManager.GetABState(abname::DoubleSettle) == 2;
    if (getMode.size() > 0) screens::SetActive(getMode[0].get(), m_mode);
    if (getMode.size() > 1) screens::SetActive(getMode[1].get(), !m_mode);
    if (text) {
        const eng::Vec3 p = text->localPosition();
        text->setLocalPosition({0, p.y, p.z});
    }
    screens::SetActive(multi.get(), false);
    Wallet::SettlementOpened();
    if (!op::state::adsOffered(level())) {
        screens::SetActive(screens::NodeOf(doubleBtn), false);
        screens::SetActive(screens::NodeOf(doubleNoADBtn), true);
        screens::SetActive(screens::NodeOf(doubleBtn2), false);
        screens::SetActive(screens::NodeOf(doubleNoADBtn2), true);
    } else {
        screens::SetActive(screens::NodeOf(doubleBtn2), true);
        screens::SetActive(screens::NodeOf(doubleNoADBtn2), false);
    }
    BuryPoint60::Instance().show_success(level(), money());
    screens::Click("get");
    Wallet::CountLevelEnd();
    m_isAccounts = progress_.choosing();

    m_addBill = RoundForDisplay(data ? data->OutputDollars(false, false) : 0.f);
    op::Set(op::keys::BillBasic, m_addBill);
    op::Set(op::keys::BillMult, 1.f);

    if (gm) {
        gm->panelType = PanelType::None;
        gm->SwitchTitleTop();
        gm->billBasic = m_addBill;
    }
    if (eng::Text* t = screens::LabelOf(text.get()))
        t->setText("+" + op::FormatNumber(static_cast<double>(m_addBill), op::Get(op::keys::DecimalSwitchJ)));

    a11y::SpinRays(rotateLight.get(), 5.f);
    BoxPlan();
    // A full box bounces and glows so the player sees that this level opens it.
    if (box_.complete && ABSwitch60::BoxSwitch() && ABSwitch60::GameCurrencySwitch() && boxAni) {
        // Parts kept out of sight on a box still filling (its glow) come with the animation.
        eng::Node* box = boxAni->node();
        for (std::size_t i = 0; i < box->childCount(); ++i) box->child(i)->setActive(true);
        boxAni->Play("animation", true);
    }
}

void SettlementPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) a->AdaptiveBangScreen();
    AddMonitor();
    PUIAni60* ani = PUIAni60::Instance;
    if (!ani) return;
    const bool late = op::state::adsOffered(level());
    if (m_mode) {
        ani->OpenAni3(contentTra.get(), maskImg.get(), boxBarEntirety.get(), screens::NodeOf(doubleBtn),
                      screens::NodeOf(noThanksBtn), [late] {
                          if (late) SDKManager::OnUIShow(RewardAdsType::doubleDollar);
                      });
    } else {
        ani->OpenAni3_2(contentTra.get(), maskImg.get(), boxBarEntirety.get(),
                        late ? screens::NodeOf(doubleBtn2) : screens::NodeOf(doubleNoADBtn2),
                        screens::NodeOf(getBtn2), screens::NodeOf(claimBtn), [] {});
    }
}

bool SettlementPanel60::step(levelend::SettlementProgress::Step s) {
    const bool taken = progress_.take(s);
    m_isAccounts = progress_.choosing();
    return taken;
}

void SettlementPanel60::AddMonitor() {
    // Binds the buttons of both layouts, hidden ones included, and leaves it to the handlers' own
    // checks to refuse a tap. Both decline buttons share NoThanks, which tells the layouts apart
    // by m_mode.
    if (!handlers_.empty()) return;
    auto on = [this](const eng::Ref<eng::Button>& b, void (SettlementPanel60::*fn)()) {
        handlers_.on(b, this, fn);
    };
    on(doubleBtn, &SettlementPanel60::Double);
    on(doubleNoADBtn, &SettlementPanel60::DoubleNoAD);
    on(noThanksBtn, &SettlementPanel60::NoThanks);
    on(claimBtn, &SettlementPanel60::Claim);
    on(doubleBtn2, &SettlementPanel60::Double2);
    on(doubleNoADBtn2, &SettlementPanel60::DoubleNoAD2);
    on(getBtn2, &SettlementPanel60::NoThanks);
    on(saveRetry, &SettlementPanel60::retrySave);
}

void SettlementPanel60::RemoveMonitor() {
    handlers_.clear();
}

// Switches off the buttons' parents, so everything else placed under those parents disappears with
// them.
void SettlementPanel60::hideLayout1Buttons() {
    for (eng::Node* b : {screens::NodeOf(doubleBtn), screens::NodeOf(noThanksBtn)})
        if (b && b->parent()) b->parent()->setActive(false);
}

// --- Layout 1: doubling offered first ---

void SettlementPanel60::Double() {
    if (!progress_.allows(Step::Choose)) return;
    BuryPoint60::Instance().Diamonds_up(1, money());
    screens::Click();
    eng::Ref<SettlementPanel60> self(this);
    SDKManager::OnAdClick(RewardAdsType::doubleDollar, [self] {
        // A second grant (or a tap that raced the ad) must not pay twice.
        if (!self || !self->step(Step::Choose)) return;
        self->Mode1();
    });
}

void SettlementPanel60::DoubleNoAD() {
    if (!step(Step::Choose)) return;
    BuryPoint60::Instance().Diamonds_up(1, money());
    screens::Click();
    Mode1();
}

// Runs layout 1's chain: store the multiplier, spin the strip, pay with a counting label, fly the
// coins. Each link starts from the callback of the one before, so a failed write delays the rest
// without skipping anything.
void SettlementPanel60::Mode1() {
    hideLayout1Buttons();
    Data60* data = Data60::Instance;
    int i = data ? data->MutiIndex() : 0;
    // An index outside the table falls back to entry 0, so m_mults must hold at least one
    // multiplier.
    if (i < 0 || i >= static_cast<int>(m_mults.size())) i = 0;
    m_mult = m_mults[static_cast<std::size_t>(i)];
    eng::Ref<SettlementPanel60> self(this);
    // Copied for the write closure, which may run again after a failed save and must store the
    // same value.
    const float mult = m_mult;
    // The strip spins only once the drawn multiplier is stored: a restart then pays exactly it.
    untilSaved([mult] { return Data60::RecordDrawnMultiplier(mult); },
               [self, i] {
                   if (!self) return;
                   self->DoubleEvent(i, [self] {
                       if (!self) return;
                       self->GetMoney(true, [self] {
                           if (self) self->FlyMoney();
                       });
                   });
               });
}

// --- Layout 2: multiplier drawn first ---

void SettlementPanel60::Claim() {
    // One draw per settlement: a second tap before the button is gone must not spin again.
    if (!progress_.allows(Step::Draw)) return;
    screens::Click();
    Mode2();
}

void SettlementPanel60::Mode2() {
    if (!step(Step::Draw)) return;
    screens::SetActive(screens::NodeOf(claimBtn), false);
    Data60* data = Data60::Instance;
    int i = data ? data->MutiIndex() : 0;
    if (i < 0 || i >= static_cast<int>(m_mults.size())) i = 0;
    m_mult = m_mults[static_cast<std::size_t>(i)];
    eng::Ref<SettlementPanel60> self(this);
    DoubleEvent(i, [self] {
        if (!self) return;
        SettlementPanel60& p = *self;
        p.step(Step::Stop);
        const std::string m = op::FormatNumber(static_cast<double>(p.m_mult), "0.##");
        if (eng::Text* t = screens::LabelOf(p.multi.get())) t->setText("<size=35>x</size>" + m);
        if (eng::Node* mn = p.multi.get()) {
            const eng::Vec3 s = mn->localScale();
            mn->setLocalScale(s * 2.f);
            eng::tween::scale(mn, s, 0.5f).setEase(eng::Ease::OutBounce);
            mn->setActive(true);
        }
        std::string label = screens::Localized("GetMultiplier");  // "Get x{0}"
        if (const auto at = label.find("{0}"); at != std::string::npos) label.replace(at, 3, m);
        for (eng::Node* b : {screens::NodeOf(p.doubleBtn2), screens::NodeOf(p.doubleNoADBtn2)})
            if (eng::Text* t = screens::LabelOf(b ? b->child(0) : nullptr)) t->setText(label);
        SDKManager::OnUIShow(RewardAdsType::doubleDollar);
        const bool late = op::state::adsOffered(level());
        eng::Node* grow = late ? screens::NodeOf(p.doubleBtn2) : screens::NodeOf(p.doubleNoADBtn2);
        eng::Ref<eng::Node> get(screens::NodeOf(p.getBtn2));
        auto after = [get, late] {
            if (!late || !get) return;
            panelani::setScale(get.get(), 0);
            eng::tween::scale(get.get(), 1.f, 1.f).setEase(eng::Ease::OutElastic).setDelay(1.f);
        };
        if (grow)
            panelani::scaleTo(grow, 1.f, 0.5f, eng::Ease::OutElastic).onComplete(after);
        else
            after();
    });
}

void SettlementPanel60::Double2() {
    // Its offer names the drawn multiplier, so it means nothing until the strip has stopped.
    if (!progress_.allows(Step::ChooseDrawn)) return;
    BuryPoint60::Instance().Diamonds_up(1, money());
    screens::Click();
    eng::Ref<SettlementPanel60> self(this);
    SDKManager::OnAdClick(RewardAdsType::doubleDollar, [self] {
        if (!self || !self->step(Step::ChooseDrawn)) return;
        self->GetMoney(false, [self] {
            if (self) self->FlyMoney();
        });
    });
}

void SettlementPanel60::DoubleNoAD2() {
    if (!step(Step::ChooseDrawn)) return;
    BuryPoint60::Instance().Diamonds_up(1, money());
    screens::Click();
    GetMoney(false, [this] { FlyMoney(); });
}

// --- Declining ---

void SettlementPanel60::NoThanks() {
    // In layout 2 declining is offered only next to the drawn multiplier.
    const Step choice = m_mode ? Step::Choose : Step::ChooseDrawn;
    if (!progress_.allows(choice)) return;
    m_mult = 1;
    Wallet::SettlementDeclined();
    BuryPoint60::Instance().Diamonds_up(2, money());
    screens::Click();
    eng::Ref<SettlementPanel60> self(this);
    // Shown or failed, the decline pays the base once.
    auto pay = [self, choice] {
        if (!self || !self->step(choice)) return;
        self->hideLayout1Buttons();
        self->GetMoney(false, [self] {
            if (self) self->FlyMoney();
        });
    };
    SDKManager::OnAdClick(FullAdsType::abandonDouble, pay, pay);
}

// --- Strip, payout, flight ---

void SettlementPanel60::DoubleEvent(int _ran, std::function<void()> callBack) {
    screens::Click("expand");
    auto* raw = rollBar ? rollBar->GetComponent<eng::RawImage>() : nullptr;
    eng::Ref<SettlementPanel60> self(this);
    auto done = [self, _ran, callBack] {
        if (!self) return;
        screens::Click("expand stop");
        if (_ran <= 0 && self->specialImg && !self->specialMutis.empty()) {
            if (auto* img = self->specialImg->GetComponent<eng::Image>()) img->sprite = self->specialMutis[0];
            self->specialImg->setActive(true);
        }
        if (callBack) callBack();
    };
    if (!raw) {
        done();
        return;
    }
    eng::Ref<eng::RawImage> r(raw);
    eng::tween::to<eng::Color>(
        [r] {
            return r ? eng::Color{r->uvRect.x, r->uvRect.y, r->uvRect.width, r->uvRect.height} : eng::Color{};
        },
        [r](eng::Color c) {
            if (r) r->uvRect = {c.r, c.g, c.b, c.a};
        },
        eng::Color{StripTarget(_ran), 0, 1, 1}, a11y::SpinSeconds(4.3f, 1.2f),
        eng::Ref<eng::Object>(rollBar.get()))
        .onUpdate([] {
            if (GameManager60::Instance) GameManager60::Instance->TriggerShake(false);
        })
        .onComplete(done);
}

// Pays base and multiplier through untilSaved and goes on only after success. m_addNum takes the
// amount the payment reports, not a product worked out here, and has to be set before callBack,
// since FlyMoney reads it.
void SettlementPanel60::GetMoney(bool isAni, std::function<void()> callBack) {
    if (GameManager60::Instance) GameManager60::Instance->btnClick = false;
    eng::Log::info("美金：" + op::text(money()));
    eng::Ref<SettlementPanel60> self(this);
    // Shown as paid only once it is on disk; until then the screen stays with the save message.
    auto pay = [self] {
        if (!self) return false;
        const auto paid = Data60::PaySettlement(self->m_addBill, self->m_mult);
        if (paid) self->m_addNum = *paid;
        return paid.has_value();
    };
    untilSaved(pay, [self, isAni, callBack] {
        if (!self) return;
        SettlementPanel60& p = *self;
        eng::Log::info("美金：" + op::text(money()));
        eng::Text* t = screens::LabelOf(p.text.get());
        if (isAni && t) {
            eng::Ref<eng::Text> tr(t);
            const std::string fixed = op::Get(op::keys::DecimalSwitch);
            const std::string optional = op::Get(op::keys::DecimalSwitchJ);
            const float end = p.m_addNum;
            // Counts from base to paid amount in one second, say 1.5 to 4.5, using the fixed
            // format on the way and the optional one for the final text. callBack does not wait
            // for the count.
            eng::tween::value(
                p.m_addBill, p.m_addNum, 1.f,
                [tr, fixed](float v) {
                    if (tr) tr->setText("+" + op::FormatNumber(static_cast<double>(v), fixed));
                },
                eng::Ref<eng::Object>(p.text.get()))
                .onComplete([tr, optional, end] {
                    if (tr) tr->setText("+" + op::FormatNumber(static_cast<double>(end), optional));
                });
        }
        if (callBack) callBack();
    });
}

// Runs write until it returns true, then runs then once. A failure parks both functions, shows the
// retry button and schedules another try, with no limit on the number of tries. write must
// therefore bear being repeated after a failure. There is one parking place, which is enough
// because Mode1's write finishes before GetMoney's begins.
void SettlementPanel60::untilSaved(std::function<bool()> write, std::function<void()> then) {
    if (write()) {
        screens::SetActive(screens::NodeOf(saveRetry), false);
        if (then) then();
        return;
    }
    eng::Log::errorf("结算无法保存，{} 秒后重试", kSaveRetrySeconds);
    pendingWrite_ = std::move(write);
    afterWrite_ = std::move(then);
    // The choice is made; its buttons would only sit under the message.
    for (const auto* b : {&doubleBtn2, &doubleNoADBtn2, &getBtn2})
        screens::SetActive(screens::NodeOf(*b), false);
    screens::SetActive(screens::NodeOf(saveRetry), true);
    const int ticket = ++retryTicket_;
    eng::Ref<SettlementPanel60> self(this);
    eng::tween::delayedCall(
        kSaveRetrySeconds,
        [self, ticket] {
            // The ticket shows whether this timer is still the current one. If it was set with
            // ticket 1, a tap raises the number to 2 and another failure to 3, so the old timer
            // finds a mismatch and does nothing.
            if (self && self->retryTicket_ == ticket) self->retrySave();
        },
        eng::Ref<eng::Object>(this));
}

void SettlementPanel60::retrySave() {
    if (!pendingWrite_) return;
    ++retryTicket_;  // a tap replaces the scheduled try
    // Both functions leave the members before the retry, because a new failure in untilSaved fills
    // those members again. They are nulled since a moved-from function has no defined content, and
    // a leftover would let a later tap repeat a finished write.
    auto write = std::move(pendingWrite_);
    auto then = std::move(afterWrite_);
    pendingWrite_ = nullptr;
    afterWrite_ = nullptr;
    untilSaved(std::move(write), std::move(then));
}

void SettlementPanel60::FlyMoney() {
    if (!step(Step::Fly)) return;
    GameManager60* gm = GameManager60::Instance;
    eng::Node* target = gm ? gm->targetMoney.get() : nullptr;
    if (eng::Node* btn = target ? target->parent() : nullptr; btn && btn->parent() && flyEffect) {
        liftedBtn_ = eng::Ref<eng::Node>(btn);
        liftedFrom_ = eng::Ref<eng::Node>(btn->parent());
        liftedIndex_ = btn->siblingIndex();
        btn->setParent(flyEffect.get(), true);
    }
    eng::Ref<SettlementPanel60> self(this);
    eng::Node* group = nullptr;
    if (flyMoney && flyEffect) {
        group = eng::Instantiate(*flyMoney, flyEffect.get());
        group->setPosition(flyEffect->position());
        group->setActive(true);
    }
    std::vector<eng::Node*> coins;
    if (group)
        for (std::size_t i = 0; i < group->childCount(); ++i) coins.push_back(group->child(i));
    for (eng::Node* c : coins) {
        const int x = eng::Random::range(-100, 100), y = eng::Random::range(-100, 100);
        eng::tween::localMove(c, {static_cast<float>(x), static_cast<float>(y), 0}, 1.f);
    }
    const float addNum = m_addNum;
    eng::Ref<eng::Node> tgt(target);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        eng::Ref<eng::Node> c(coins[i]);
        const bool first = i == 0;
        eng::tween::delayedCall(
            1.f + 0.05f * static_cast<float>(i),
            [c, tgt, first, addNum] {
                if (!c) return;
                const eng::Vec3 to = tgt ? tgt->position() : c->position();
                eng::tween::move(c.get(), to, 0.5f)
                    .setEase(eng::Ease::OutQuart)
                    .onComplete([c, first, addNum] {
                        if (c) c->setActive(false);
                        if (first && GameManager60::Instance)
                            GameManager60::Instance->FlyToTitle(FlyObj::Money, addNum, nullptr, 0.4f, 0.1f,
                                                                true);
                    });
            },
            eng::Ref<eng::Object>(this));
    }
    if (coins.empty() && gm) gm->FlyToTitle(FlyObj::Money, addNum, nullptr, 0.4f, 0.1f, true);
    const float last = coins.empty() ? 0.f : 1.f + 0.05f * static_cast<float>(coins.size() - 1);
    eng::tween::delayedCall(
        last + 0.55f,
        [self] {
            if (self) self->afterFlight();
        },
        eng::Ref<eng::Object>(this));
}

void SettlementPanel60::afterFlight() {
    levelend::Facts facts = screens::LevelEndFacts();
    facts.boxIntervalComplete = box_.complete;
    screens::LevelEndStepDone(levelend::Step::Settlement, facts);
    CloseAni();
}

// The fill slides in from the left by its x. A filled image shows the same progress without
// spilling outside the bar: the part that would sit right of x = 0 is what gets drawn.
void SettlementPanel60::placeFill(eng::Node* fill, float x, float w) {
    if (!fill) return;
    if (auto* img = fill->GetComponent<eng::Image>(); img && img->type == eng::Image::Type::Filled && w > 0) {
        // x runs from -w for empty to 0 for full: a width of 200 with x at -80 gives 120 / 200 =
        // 0.6.
        img->fillAmount = std::clamp((w + x) / w, 0.f, 1.f);
        return;
    }
    const eng::Vec3 p = fill->localPosition();
    fill->setLocalPosition({x, 0, p.z});
}

void SettlementPanel60::BoxPlan() {
    screens::SetActive(boxBarEntirety.get(), ABSwitch60::BoxSwitch());
    box_ = levelend::boxProgress(level(), ABSwitch60::BoxInterval());
    m_plan = box_.plan;
    if (!box_.shown || !boxPlanRect) return;
    const float w = boxPlanRect->sizeDelta().x;
    const float x0 = w * box_.fromOffset, d = w * box_.toOffset;
    const int p0 = box_.fromPercent, p1 = box_.toPercent;
    placeFill(boxPlanRect.get(), x0, w);
    eng::Ref<eng::Text> pt(screens::LabelOf(boxPlanText.get()));
    if (pt) pt->setText(std::to_string(p0) + "%");
    eng::Ref<eng::Node> rect = boxPlanRect;
    eng::tween::delayedCall(
        1.f,
        [rect, pt, x0, d, w, p0, p1] {
            if (rect)
                eng::tween::value(
                    x0, d, 0.3f,
                    [rect, w](float x) {
                        if (rect) placeFill(rect.get(), x, w);
                    },
                    eng::Ref<eng::Object>(rect.get()));
            eng::tween::value(
                static_cast<float>(p0), static_cast<float>(p1), 0.3f,
                [pt](float v) {
                    if (pt) pt->setText(std::to_string(static_cast<int>(v)) + "%");
                },
                eng::Ref<eng::Object>(pt.get()));
        },
        eng::Ref<eng::Object>(this));
}

// The title bar's flight normally puts its money button back; if this panel goes first, the
// button must not go down with it.
void SettlementPanel60::returnMoneyButton() {
    eng::Node* btn = liftedBtn_.get();
    // Acts only while the button still hangs under flyEffect, so a button already put back is left
    // alone and both CloseAni and OnExit may call this.
    if (!btn || !flyEffect || btn->parent() != flyEffect.get() || !liftedFrom_) return;
    btn->setParent(liftedFrom_.get(), true);
    // The index counts within the current parent, so it can be restored only after the parent.
    if (liftedIndex_ >= 0) btn->setSiblingIndex(liftedIndex_);
}

void SettlementPanel60::CloseAni() {
    if (!step(Step::Leave)) return;
    RemoveMonitor();
    eng::Ref<SettlementPanel60> self(this);
    auto close = [self] {
        if (self) self->returnMoneyButton();
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::SettlementPanel60);
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni2(node(), close);
    else
        close();
}
