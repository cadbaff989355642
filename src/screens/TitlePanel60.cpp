#include "screens/TitlePanel60.h"

#include <cmath>

#include "common/NumberFormat.h"
#include "common/events/CommonEvent60.h"
#include "economy/ABManager60.h"
#include "economy/ABSwitch60.h"
#include "economy/AwardGameTypes60.h"
#include "economy/Data60.h"
#include "economy/Wallet.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameManager60.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "sdk/ab/SdkAb.h"
#include "sdk/ads/AdsManager.h"
#include "state/KeyManager60.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIManager60.h"

void TitlePanel60::describe(eng::Fields<TitlePanel60>& f) {
    f.base<PUIBase60>();
    f.field("settingBtn", &TitlePanel60::settingBtn).required();
    f.field("cardBtn", &TitlePanel60::cardBtn).required();
    f.field("amazonFlyTarget", &TitlePanel60::amazonFlyTarget);
    f.field("moneyBtn", &TitlePanel60::moneyBtn).required();
    f.field("moneyFlyTarget", &TitlePanel60::moneyFlyTarget);
    f.field("cashOutBtn", &TitlePanel60::cashOutBtn);
    f.field("cashOutObj", &TitlePanel60::cashOutObj);
    f.field("prizeCenterBtn", &TitlePanel60::prizeCenterBtn);
    f.field("debrisFlyTarget", &TitlePanel60::debrisFlyTarget);
    f.field("titleText", &TitlePanel60::titleText).required();
    f.field("startPanel", &TitlePanel60::startPanel);
    f.field("gamePanel", &TitlePanel60::gamePanel);
    f.field("tipBtn", &TitlePanel60::tipBtn);
    f.field("tipDone", &TitlePanel60::tipDone);
    f.field("returnObj", &TitlePanel60::returnObj);
    f.field("gameObj", &TitlePanel60::gameObj);
    f.field("returnBtn", &TitlePanel60::returnBtn);
    f.field("moneyAmazonReturnPar", &TitlePanel60::moneyAmazonReturnPar);
    f.field("debrisReturnPar", &TitlePanel60::debrisReturnPar);
    f.field("awardExplainBtn", &TitlePanel60::awardExplainBtn);
    f.field("bg", &TitlePanel60::bg);
    f.field("moneyEffect", &TitlePanel60::moneyEffect);
    f.field("amazonEffect", &TitlePanel60::amazonEffect);
    f.field("skinLight", &TitlePanel60::skinLight);
    f.field("diamondLight", &TitlePanel60::diamondLight);
    f.field("skinPra", &TitlePanel60::skinPra);
    f.field("startTextTra", &TitlePanel60::startTextTra);
    f.field("firstGuidance", &TitlePanel60::firstGuidance);
    f.field("guidanceFinger", &TitlePanel60::guidanceFinger);
    f.field("boxPlanRect", &TitlePanel60::boxPlanRect);
    f.field("boxPlanText", &TitlePanel60::boxPlanText);
    f.field("boxBarEntirety", &TitlePanel60::boxBarEntirety);
    f.field("boxTra", &TitlePanel60::boxTra);
    f.field("keys", &TitlePanel60::keys);
    f.field("keysBoard", &TitlePanel60::keysBoard);
    f.field("layout", &TitlePanel60::layout);
}

std::string TitlePanel60::MoneyText(float money, const std::string& format) {
    return op::FormatNumber(static_cast<double>(money), format);
}

// Drops the fraction instead of rounding: 7.9 is shown as "7".
std::string TitlePanel60::AmazonText(float amazon) {
    return std::to_string(static_cast<long long>(amazon));
}

// Takes the text on the button's first child, or else searches below that child. Gives null for a
// null button or one without children or text, so callers test the result.
eng::Text* TitlePanel60::label(eng::Button* btn) const {
    eng::Node* c = btn ? btn->node()->child(0) : nullptr;
    if (!c) return nullptr;
    if (auto* t = c->GetComponent<eng::Text>()) return t;
    return c->GetComponentInChildren<eng::Text>(true);
}

void TitlePanel60::OnEnter() {
    GameManager60* gm = GameManager60::Instance;
    if (gm) {
        eng::Ref<TitlePanel60> self(this);
        gm->SetTopAct.set(this, [self] {
            if (self) self->SetMode();
        });
        gm->TitleAct.set(this, [self] {
            if (self) self->SetTitle();
        });
        gm->balanceAct.set(this, [self] {
            if (self) self->SetTopPanelValue();
        });
        gm->flyAct.set(this, [self](FlyObj o, float v, const PiecesSkin60::PiecesInfo* p, float t,
                                    float pause, bool bury) {
            if (self) self->Fly(o, v, p, t, pause, bury);
        });
        gm->titleReturnAct.set(this, [self](BtnType b, std::function<void()> a) {
            if (self) self->Return(b, std::move(a));
        });
        gm->titlePlan.set(this, [self] {
            if (self) self->BoxPlan();
        });
        gm->titlePlanInit.set(this, [self] {
            if (self) self->BoxPlanInit();
        });
        gm->titleBill = eng::Ref<eng::Node>(moneyBtn ? moneyBtn->node() : nullptr);
        gm->targetMoney = moneyFlyTarget;
        gm->targetAmazon = amazonFlyTarget;
        gm->targetDebris = debrisFlyTarget;
        gm->firstMask = firstGuidance;
        gm->firstFinger = guidanceFinger;
        gm->titleTra = eng::Ref<eng::Node>(titleText ? titleText->node() : nullptr);
    }
    Return(BtnType::Setting, {});
    AddMonitor();
    PUIBase60::OnEnter();
    Init();
    if (!subscribed_) {
        subscribed_ = true;
        SdkAb::AddAbListener("eid", AbAction::bind<&TitlePanel60::OnEid>(this));
        if (gm) {
            eng::Ref<TitlePanel60> self(this);
            gm->gameCurrencyAct.add(this, [self](bool b) {
                if (self) self->GameCurrencySwitch(b);
            });
        }
        auto& ev = CommonEvent60::Events();
        ev.AddEventListener(CommonEventField60::AddKey,
                            CommonEvent60::OnActionHandler::bind<&TitlePanel60::OnAddKey>(this));
        ev.AddEventListener(CommonEventField60::ShowKey,
                            CommonEvent60::OnActionHandler::bind<&TitlePanel60::OnShowKey>(this));
    }
}

// Undoes the button handlers and the three listeners. Each removal binds the same method and the
// same object as its registration in OnEnter, so the two lists have to be changed together.
void TitlePanel60::OnExit() {
    RemoveMonitor();
    if (subscribed_) {
        subscribed_ = false;
        SdkAb::RemoveAbListener("eid", AbAction::bind<&TitlePanel60::OnEid>(this));
        auto& ev = CommonEvent60::Events();
        ev.RemoveEventListener(CommonEventField60::AddKey,
                               CommonEvent60::OnActionHandler::bind<&TitlePanel60::OnAddKey>(this));
        ev.RemoveEventListener(CommonEventField60::ShowKey,
                               CommonEvent60::OnActionHandler::bind<&TitlePanel60::OnShowKey>(this));
    }
    PUIBase60::OnExit();
}

void TitlePanel60::AddMonitor() {
    // Handlers already in place mean the buttons are wired. Wiring them again would run each
    // action twice per tap.
    if (!handlers_.empty()) return;
    auto on = [this](const eng::Ref<eng::Button>& b, void (TitlePanel60::*fn)()) {
        handlers_.on(b, this, fn);
    };
    on(settingBtn, &TitlePanel60::Setting);
    on(moneyBtn, &TitlePanel60::Money);
    on(cardBtn, &TitlePanel60::Amazon);
    on(cashOutBtn, &TitlePanel60::CashExplain);
    on(prizeCenterBtn, &TitlePanel60::Collection);
    on(awardExplainBtn, &TitlePanel60::AwardExplain);
    on(tipBtn, &TitlePanel60::Tip);
}

void TitlePanel60::RemoveMonitor() {
    // Emptying the list also lets the next AddMonitor pass its guard and wire the buttons again.
    handlers_.clear();
}

// The panel type has to be set before SetMode, which picks the visible half of the bar from it.
// GameCurrencySwitch comes later and decides whether the balance buttons are seen at all.
void TitlePanel60::Init() {
    if (GameManager60::Instance) GameManager60::Instance->panelType = PanelType::Start;
    SetMode();
    SetTopPanelValue();
    decorativeLoops();
    Adaptive();
    GameCurrencySwitch(false);
    KeysInit();
}

void TitlePanel60::SetMode() {
    const GameManager60* gm = GameManager60::Instance;
    const PanelType t = gm ? gm->panelType : PanelType::None;
    switch (t) {
        case PanelType::Game: {
            // Every touch of the board lands here; the hint offer is reported when it comes into
            // sight, and never while hidden.
            const bool tipWasShown = TipShown();
            if (startPanel) startPanel->setActive(false);
            if (gamePanel) {
                gamePanel->setActive(true);
                if (eng::Node* c = gamePanel->child(0)) c->setActive(true);
            }
            // The hint is offered until the whole solution is shown.
            if (tipBtn) tipBtn->node()->setActive(gm->tipType != TipType::All);
            if (tipDone) tipDone->setActive(gm->tipType == TipType::All);
            if (!tipWasShown && TipShown()) SDKManager::OnUIShow(RewardAdsType::employProp);
            break;
        }
        case PanelType::Start:
            if (ABSwitch60::GameCurrencySwitch() && startPanel)
                if (eng::Node* c = startPanel->child(1)) c->setActive(op::Get(op::keys::FirstGreenGift) != 0);
            if (startPanel) startPanel->setActive(true);
            if (gamePanel) gamePanel->setActive(false);
            break;
        case PanelType::None:
            if (startPanel) startPanel->setActive(false);
            if (gamePanel) gamePanel->setActive(false);
            break;
    }
}

void TitlePanel60::SetTopPanelValue() {
    if (op::Get(op::keys::FirstGreenGift) == 0) Wallet::ClearBalanceBeforeWelcome();
    if (eng::Text* t = label(cardBtn.get())) t->setText(AmazonText(op::Get(op::keys::AmazonCount)));
    if (eng::Text* t = label(moneyBtn.get()))
        t->setText(MoneyText(op::Get(op::keys::MoneyCount), op::Get(op::keys::DecimalSwitchJ)));
}

void TitlePanel60::SetTitle() {
    if (!titleText) return;
    const int level = GameManager60::Instance ? GameManager60::Instance->levelIndex : 1;
    // Rich text is off so that the localized words are shown literally, even if they contain
    // markup characters.
    titleText->richText = false;
    titleText->setText(screens::Localized("关卡数") + " " + std::to_string(level));
}

// Shows or hides everything tied to the economy. The argument is ignored: the state is read afresh
// from ABSwitch60, so the value passed by Init or by gameCurrencyAct makes no difference.
void TitlePanel60::GameCurrencySwitch(bool boo) {
    (void)boo;
    m_netGainSwitch = ABSwitch60::GameCurrencySwitch();
    for (eng::Button* b : {cardBtn.get(), moneyBtn.get(), cashOutBtn.get(), prizeCenterBtn.get()})
        if (b) b->node()->setActive(m_netGainSwitch);
    if (cashOutObj) cashOutObj->setActive(m_netGainSwitch);
    // With the economy off nothing is reported, so the two tracking calls below are made only for
    // players who see the balances.
    if (!m_netGainSwitch) return;
    const float limit = Data60::Instance ? static_cast<float>(Data60::Instance->usdLimit) : 0.f;
    BuryPoint60::Instance().get_progress(0, limit);
    if (op::Get(op::keys::Funnel) == 2) BuryPoint60::Instance().user_change();
}

// Moves the bar's parts down by the height that BangScreen returns. With a height of 80, a node at
// y 900 goes to 820; a height of 0 leaves the layout alone. The shift is relative to the current
// position, so each call adds another one.
void TitlePanel60::Adaptive() {
    const float h = ABSwitch60::BangScreen();
    eng::Log::info("刘海屏高度：" + op::text(h));
    if (h == 0) return;
    const eng::Vec3 down{0, h, 0};
    for (eng::Node* n :
         {bg.get(), cardBtn ? cardBtn->node() : nullptr, moneyBtn ? moneyBtn->node() : nullptr,
          returnBtn ? returnBtn->node() : nullptr, settingBtn ? settingBtn->node() : nullptr,
          awardExplainBtn ? awardExplainBtn->node() : nullptr, cashOutBtn ? cashOutBtn->node() : nullptr,
          prizeCenterBtn ? prizeCenterBtn->node() : nullptr, guidanceFinger.get(), boxBarEntirety.get(),
          layout.get()})
        if (n) n->setPosition(n->position() - down);
}

namespace {
// The caption pulses up to this scale; it must clear the board at its largest.
constexpr float kCaptionPulse = 1.2f;
// Space between the board's plate and the caption at its largest.
constexpr float kCaptionGap = 26.f;
}  // namespace

float screens::StartCaptionY(float boardBottom, float boardTop, float captionHeight) {
    const float half = captionHeight * 0.5f;
    const float below = boardBottom - kCaptionGap - half;
    if (below - half >= kCaptionGap) return below;
    return boardTop + kCaptionGap + half;
}

void TitlePanel60::PlaceStartCaption() {
    const GameManager60* gm = GameManager60::Instance;
    eng::Node* caption = startTextTra.get();
    const eng::Node* board = gm ? gm->moveParent.get() : nullptr;
    if (!caption || !board || !caption->activeInHierarchy()) return;
    const eng::Rect b = eng::Screen::worldBounds(*board);
    eng::Vec3 p = caption->position();
    p.y = screens::StartCaptionY(b.y, b.y + b.height, caption->height() * kCaptionPulse);
    caption->setPosition(p);
}

void TitlePanel60::LateUpdate() {
    PlaceStartCaption();
}

// Shows one icon per key held: with 2 keys and 3 icons, icons 0 and 1 are shown and icon 2 is
// hidden. The board behind them needs both the key mode and at least one key.
void TitlePanel60::KeysInit() {
    const int count = KeyManager60::Instance().KeyAmount();
    const GameManager60* gm = GameManager60::Instance;
    const bool keyMode = gm && gm->cashOutMode == CashOutMode::钥匙;
    if (keysBoard) keysBoard->setActive(keyMode && count != 0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i]) keys[i]->setActive(static_cast<int>(i) < count);
}

// Adds one key and flies its icon into place. The count before the gain is also the index of the
// new icon: with 1 key held, the count becomes 2 and keys[1] flies.
void TitlePanel60::AddKey(const std::any& userData) {
    KeyManager60& km = KeyManager60::Instance();
    const int n = km.KeyAmount();
    km.KeyAmount(n + 1);
    km.RefreshNextKey(GameManager60::Instance ? GameManager60::Instance->levelIndex : 1);
    // The new count is already stored here, so a key beyond the last icon still counts and only
    // its animation is skipped.
    if (n < 0 || n >= static_cast<int>(keys.size()) || !keys[static_cast<std::size_t>(n)]) return;
    eng::Node* icon = keys[static_cast<std::size_t>(n)].get();
    // The resting place has to be read before the icon is moved to the start of its flight,
    // because it is where the tween ends.
    const eng::Vec3 slot = icon->localPosition();
    // The event may carry the position where the key was found. Without one, the icon simply
    // appears in its slot and the tween has no distance to cover.
    if (const auto* pos = std::any_cast<eng::Vec3>(&userData)) icon->setPosition(*pos);
    icon->setActive(true);
    eng::tween::localMove(icon, slot, 1.0f);
}

void TitlePanel60::ShowKey(const std::any& userData) {
    (void)userData;
    const GameManager60* gm = GameManager60::Instance;
    if (keysBoard) keysBoard->setActive(gm && gm->cashOutMode == CashOutMode::钥匙);
}

// Switches the bar between its game part and the return button. BtnType::Setting restores the game
// part and ignores the action; any other type shows the return button and gives it the action.
void TitlePanel60::Return(BtnType btnType, std::function<void()> _action) {
    if (btnType == BtnType::Setting) {
        if (returnObj) returnObj->setActive(false);
        if (gameObj) gameObj->setActive(true);
        return;
    }
    if (returnObj) returnObj->setActive(true);
    if (gameObj) gameObj->setActive(false);
    if (!returnBtn) return;
    // The previous screen's action has to go first, or one tap would run both. An empty action
    // leaves the button with no listener.
    returnBtn->onClick.RemoveAllListeners();
    if (_action) returnId_ = returnBtn->onClick.AddListener(std::move(_action));
}

// Plays the bar's side of a gain: a count-up for money and card balances, a pulse on the button,
// then after the pause its return to the bar. The stored balance must already include _value,
// because the count ends at the stored amount.
void TitlePanel60::Fly(FlyObj flyObj, float _value, const PiecesSkin60::PiecesInfo* piecesInfo, float _timer,
                       float _pause, bool _isBuryPoint) {
    (void)piecesInfo;
    GameManager60* gm = GameManager60::Instance;
    const int level = gm ? gm->levelIndex : 1;
    eng::Ref<TitlePanel60> self(this);
    // Grows the node to 1.2 in two thirds of the time and back to 1 in the last third: with _timer
    // 0.9 that is 0.6 s up and 0.3 s down. Having the node as target ties the sequence to it.
    auto pulse = [_timer](eng::Node* n, eng::Ease ease) {
        if (!n) return;
        eng::tween::sequence()
            .append(eng::tween::scale(n, 1.2f, _timer * 2 / 3).setEase(ease))
            .append(eng::tween::scale(n, 1.0f, _timer / 3).setEase(ease))
            .setTarget(eng::Ref<eng::Object>(n));
    };
    // Puts a button back under its parent in the bar after a flight that lifted it out. A negative
    // index leaves the sibling order as setParent made it. btnClick is set even if the button or
    // parent is missing, otherwise balanceGate would keep refusing taps.
    auto returnTo = [self](eng::Node* btn, eng::Node* parent, int index, const char* line) {
        if (btn && parent) {
            btn->setParent(parent, true);
            if (index >= 0) btn->setSiblingIndex(index);
        }
        eng::Log::info(line);
        if (GameManager60::Instance) GameManager60::Instance->btnClick = true;
    };
    switch (flyObj) {
        case FlyObj::Money: {
            screens::Click("get_diamonds");
            const float money = op::Get(op::keys::MoneyCount);
            if (_isBuryPoint) BuryPoint60::Instance().get_Diamonds(money, level);
            eng::Text* t = label(moneyBtn.get());
            eng::Ref<eng::Text> tr(t);
            const std::string fixed = op::Get(op::keys::DecimalSwitch);
            const std::string optional = op::Get(op::keys::DecimalSwitchJ);
            eng::Node* btn = moneyBtn ? moneyBtn->node() : nullptr;
            // Counts from the balance before the gain to the stored one: with 12.5 stored and a
            // gain of 2.5, the label runs from 10 to 12.5. Running frames use the DecimalSwitch
            // format.
            eng::tween::value(
                money - _value, money, _timer,
                [tr, fixed](float v) {
                    if (tr) tr->setText(MoneyText(v, fixed));
                },
                eng::Ref<eng::Object>(btn))
                .setEase(eng::Ease::Linear)
                .onComplete([tr, optional, money, self, btn, _pause, returnTo] {
                    // The final text uses the DecimalSwitchJ format, the same one as
                    // SetTopPanelValue, so a later refresh of the bar does not change how the
                    // amount looks.
                    if (tr) tr->setText(MoneyText(money, optional));
                    eng::Ref<eng::Node> b(btn);
                    // The pause starts only after the count has ended, so the button is back in
                    // the bar after _timer plus _pause. Index 2 is its place among the siblings
                    // there.
                    eng::tween::delayedCall(
                        _pause,
                        [self, b, returnTo] {
                            if (!self) return;
                            returnTo(b.get(), self->moneyAmazonReturnPar.get(), 2, "美金增长！！");
                        },
                        eng::Ref<eng::Object>(self.get()));
                });
            if (moneyEffect)
                if (auto* ps = moneyEffect->GetComponent<eng::ParticleSystem>()) ps->Play();
            pulse(btn, eng::kDefaultEase);
            break;
        }
        case FlyObj::Amazon: {
            screens::Click("get_coin");
            const float amazon = op::Get(op::keys::AmazonCount);
            if (_isBuryPoint) BuryPoint60::Instance().get_coins(amazon, level);
            eng::Ref<eng::Text> tr(label(cardBtn.get()));
            eng::Node* btn = cardBtn ? cardBtn->node() : nullptr;
            // Same course as the money case, but running frames show whole units only, and the
            // button goes back to index 1 of the same parent.
            eng::tween::value(
                amazon - _value, amazon, _timer,
                [tr](float v) {
                    if (tr) tr->setText(AmazonText(v));
                },
                eng::Ref<eng::Object>(btn))
                .setEase(eng::Ease::Linear)
                .onComplete([tr, amazon, self, btn, _pause, returnTo] {
                    if (tr) tr->setText(op::FormatNumber(static_cast<double>(amazon), "0.###"));
                    eng::Ref<eng::Node> b(btn);
                    eng::tween::delayedCall(
                        _pause,
                        [self, b, returnTo] {
                            if (!self) return;
                            returnTo(b.get(), self->moneyAmazonReturnPar.get(), 1, "亚马逊增长！！");
                        },
                        eng::Ref<eng::Object>(self.get()));
                });
            if (amazonEffect)
                if (auto* ps = amazonEffect->GetComponent<eng::ParticleSystem>()) ps->Play();
            pulse(btn, eng::kDefaultEase);
            break;
        }
        case FlyObj::Debris: {
            screens::Click("get_skin");
            BuryPoint60::Instance().get_skin();
            eng::Node* btn = prizeCenterBtn ? prizeCenterBtn->node() : nullptr;
            pulse(btn, eng::Ease::Linear);
            eng::Ref<eng::Node> b(btn);
            // There is no number to count here, so a single delay covers both the pulse and the
            // pause. Index -1 keeps the order that setParent gives.
            eng::tween::delayedCall(
                _timer + _pause,
                [self, b, returnTo] {
                    if (!self) return;
                    returnTo(b.get(), self->debrisReturnPar.get(), -1, "碎片增长！！");
                },
                eng::Ref<eng::Object>(this));
            break;
        }
    }
}

// Reached through the manager's titlePlan callback; it goes straight on to Win.
void TitlePanel60::BoxPlan() {
    Win();
}

// Closes the Emoji step of the level end and passes on the facts for the next one. With the
// economy off, or without Data60, the reward fields keep what LevelEndFacts returned.
void TitlePanel60::Win() {
    levelend::Facts facts = screens::LevelEndFacts();
    // Reckoning the reward also sets the display formats, so only with the economy on.
    if (Data60* data = Data60::Instance; data && facts.currencyOn) {
        facts.reward = data->OutputDollars(false, false);
        facts.minimumReward = data->aBManager.GetABState(abname::MinOutput);
    }
    screens::LevelEndStepDone(levelend::Step::Emoji, facts);
}

// The title bar's screens open only over a board in play: opened during the level end, a
// screen would be left under the settlement and carried into the next level.
namespace {
bool boardInPlay() {
    const GameManager60* gm = GameManager60::Instance;
    return gm && gm->isStart;
}
}  // namespace

void TitlePanel60::Setting() {
    if (!boardInPlay()) return;
    screens::Click();
    BuryPoint60::Instance().c_gamepage(5);
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::MenuPanel60);
}

namespace {
// Stricter than boardInPlay: btnClick must be set too. Fly sets it again once the button is back
// in the bar, so a balance screen cannot open while the flag is down for a flight.
bool balanceGate() {
    const GameManager60* gm = GameManager60::Instance;
    return gm && gm->isStart && gm->btnClick;
}
// The page number goes only to tracking. Money, card and cash-out buttons open the same
// DiamondPanel60, which is not told which of them was tapped.
void openDiamond(int page) {
    screens::Click();
    BuryPoint60::Instance().c_gamepage(page);
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::DiamondPanel60);
}
}  // namespace

void TitlePanel60::Money() {
    if (balanceGate()) openDiamond(2);
}
void TitlePanel60::Amazon() {
    if (balanceGate()) openDiamond(1);
}
void TitlePanel60::CashExplain() {
    if (balanceGate()) openDiamond(3);
}
void TitlePanel60::Collection() {
    if (!balanceGate()) return;
    screens::Click();
    BuryPoint60::Instance().c_gamepage(4);
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::SkinPanel60);
}
void TitlePanel60::AwardExplain() {
    if (!boardInPlay()) return;
    screens::Click();
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::AwardExplainPanel60);
}
// Asks for activity in the whole hierarchy, so a button that is active itself under a hidden game
// panel does not count as shown.
bool TitlePanel60::TipShown() const {
    return tipBtn && tipBtn->node()->activeInHierarchy();
}

void TitlePanel60::Tip() {
    const GameManager60* gm = GameManager60::Instance;
    if (!gm || !gm->isStart) return;
    screens::Click();
    eng::Ref<TitlePanel60> self(this);
    // The level is noted at the tap because the reward arrives later; OnTipReward compares it with
    // the level in play by then.
    const int level = gm->levelIndex;
    SDKManager::OnAdClick(RewardAdsType::employProp, [self, level] {
        if (self) self->OnTipReward(level);
    });
}

void TitlePanel60::OnTipReward(int level) {
    GameManager60* gm = GameManager60::Instance;
    // A reward that arrives after the level was solved or left has no board to show it on.
    if (!gm || !gm->isStart || gm->levelIndex != level) return;
    gm->TriggerShake(true);
    const int n = static_cast<int>(gm->dataMsg.blockIndex.size());
    const op::level::HintGrant g = op::level::grantHint(gm->tipType, n, gm->pathState.size());
    if (!g.granted) return;
    gm->tipType = g.shown;
    if (g.hideButton && tipBtn) tipBtn->node()->setActive(false);
    if (g.hideButton && tipDone) tipDone->setActive(true);
    TipBlock(g.range);
    if (g.offerAgain && TipShown()) AdsManager::OnUIShow(RewardAdsType::employProp);
    BuryPoint60::Instance().use_props(g.useProps, gm->levelIndex);
}

void TitlePanel60::TipBlock(TipRange _tipRange) {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    gm->CutBackForHint(gm->pathState.cutBackToStart());
    eng::Log::info("选中：" + std::to_string(gm->selectBlock.size()));
    for (int k : op::level::hintSteps(_tipRange, static_cast<int>(gm->dataMsg.blockIndex.size())))
        gm->DrawHintStep(k);
    gm->tipCount -= 1;
    op::Set(op::keys::TipCount, gm->tipCount);
}

// Prefers the pictures AwardGameTypes60 has already loaded. Otherwise it loads its own set and
// keeps it, so later calls do not load again unless that set came back empty.
const std::vector<std::shared_ptr<eng::Sprite>>& TitlePanel60::skinPictures() {
    if (AwardGameTypes60* a = AwardGameTypes60::Instance; a && !a->skinModelSprites.empty())
        return a->skinModelSprites;
    if (ownSkinPictures_.empty()) ownSkinPictures_ = AwardGameTypes60::LoadSkinModelSprites();
    return ownSkinPictures_;
}

void TitlePanel60::ShowSkin(int index) {
    const auto& pics = skinPictures();
    eng::Image* img = skinPra ? skinPra->GetComponent<eng::Image>() : nullptr;
    if (pics.empty() || !img) return;
    const int n = static_cast<int>(pics.size());
    // Wraps in both directions: with 5 pictures, index 5 becomes 0 and -1 becomes 4. The second
    // addition is needed because % keeps the sign of a negative index. The empty list was turned
    // away above, so n is never 0 here.
    m_skinIndex = ((index % n) + n) % n;
    img->sprite = pics[static_cast<std::size_t>(m_skinIndex)];
    img->SetNativeSize();
}

void TitlePanel60::decorativeLoops() {
    // The panel is entered once for its whole life; a second entry must not stack the loops.
    if (loopsStarted_) return;
    loopsStarted_ = true;
    if (skinPra) {
        ShowSkin(m_skinIndex);
        eng::Node* pra = skinPra.get();
        const eng::Vec3 rest = pra->localScale();
        eng::Ref<TitlePanel60> self(this);
        eng::tween::sequence()
            .appendInterval(3.f)
            .append(eng::tween::scale(pra, eng::Vec3{0, 0, rest.z}, 0.3f))
            .appendCallback([self] {
                if (self) self->ShowSkin(self->m_skinIndex + 1);
            })
            .append(eng::tween::scale(pra, rest, 0.3f))
            .setLoops(-1)
            .setTarget(eng::Ref<eng::Object>(pra));
    }
    for (eng::Node* n : {diamondLight.get(), skinLight.get()}) a11y::SpinRays(n, 5.f);
    // The start text's pulse is decoration: with reduced motion it stands still, so a board
    // nobody touches stops changing (and a window stops drawing it).
    if (startTextTra && !a11y::ReducedMotion())
        eng::tween::sequence()
            .append(eng::tween::scale(startTextTra.get(), 1.2f, 0.3f).setEase(eng::Ease::OutBack))
            .append(eng::tween::scale(startTextTra.get(), 1.0f, 0.3f).setEase(eng::Ease::InBack))
            .setLoops(-1)
            .setTarget(eng::Ref<eng::Object>(startTextTra.get()));
}
