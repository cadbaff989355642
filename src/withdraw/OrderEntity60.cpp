#include "withdraw/OrderEntity60.h"

#include <algorithm>

#include "economy/AwardGameTypes60.h"
#include "economy/CashOutState.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/time/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ScreenFlow.h"
#include "orders/OrderManager60.h"
#include "orders/OrderMath.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "sdk/Sdk.h"
#include "state/KeyManager60.h"
#include "state/PrefKey.h"

namespace {

// Each name identifies one repeating timer; starting, testing and cancelling it must use the same
// constant, or a second timer could run beside the first.
constexpr const char* kActivationTick = "a_countDown";
constexpr const char* kVerifyTick = "v_countDown";
constexpr const char* kRankingTick = "p_ranking";

// The cards alive now, so that a change of the ad count reaches every activation card.
std::vector<eng::Ref<OrderEntity60>>& liveCards() {
    // The entries do not prove that a card still exists: a Ref to a destroyed card tests false,
    // and such entries are swept out whenever a card starts or is destroyed.
    static std::vector<eng::Ref<OrderEntity60>> cards;
    return cards;
}

// The order manager's own clock goes first when it is set; otherwise the SDK's network time is
// used. Countdowns take their time from here, so they all follow the same clock.
std::int64_t now() {
    if (OrderManager60* m = OrderManager60::Instance; m && m->now) return m->now();
    return Sdk::GetCurrentNtpTime();
}
// Chooses its source in the same way as now(). Callers ask this before starting a countdown,
// because without a known time an order could be failed or moved on wrongly.
bool timeKnown() {
    if (OrderManager60* m = OrderManager60::Instance; m && m->timeKnown) return m->timeKnown();
    return Sdk::HadInitNtpTime();
}
int adCount() {
    return OrderManager60::Instance ? OrderManager60::Instance->GetAdTimes() : 0;
}

void setText(const eng::Ref<eng::Text>& t, std::string s) {
    if (t) t->setText(std::move(s));
}
void show(const eng::Ref<eng::Node>& n, bool on) {
    screens::SetActive(n.get(), on);
}
void show(const eng::Ref<eng::Button>& b, bool on) {
    screens::SetActive(screens::NodeOf(b), on);
}

// The first order's card reports which state the player reached.
void trackFirst(int index, OrderState60 state) {
    if (index == 0) BuryPoint60::Instance().ParallelFlow(8, static_cast<int>(state));
}

}  // namespace

// Every field is optional: a bare card node takes them from the shipped card (adoptTemplate).
void OrderEntity60::describe(eng::Fields<OrderEntity60>& f) {
    f.field("activationObj", &OrderEntity60::activationObj);
    f.field("verifyObj", &OrderEntity60::verifyObj);
    f.field("progressingObj", &OrderEntity60::progressingObj);
    f.field("failureObj", &OrderEntity60::failureObj);
    f.field("logo", &OrderEntity60::logo);
    f.field("moneyText", &OrderEntity60::moneyText);
    f.field("a_progressBar", &OrderEntity60::a_progressBar);
    f.field("a_progressText", &OrderEntity60::a_progressText);
    f.field("a_countDown", &OrderEntity60::a_countDown);
    f.field("a_chainKeys", &OrderEntity60::a_chainKeys);
    f.field("a_chainText", &OrderEntity60::a_chainText);
    f.field("a_keyBar", &OrderEntity60::a_keyBar);
    f.field("a_keyBtn", &OrderEntity60::a_keyBtn);
    f.field("a_keyBtnSprites", &OrderEntity60::a_keyBtnSprites);
    f.field("a_ADS", &OrderEntity60::a_ADS);
    f.field("a_KEY", &OrderEntity60::a_KEY);
    f.field("v_ADBtn", &OrderEntity60::v_ADBtn);
    f.field("v_countDown", &OrderEntity60::v_countDown);
    f.field("v_24h", &OrderEntity60::v_24h);
    f.field("v_2h", &OrderEntity60::v_2h);
    f.field("p_ranking", &OrderEntity60::p_ranking);
    f.field("a_testADBtn", &OrderEntity60::a_testADBtn);
    f.field("a_testTimeBtn", &OrderEntity60::a_testTimeBtn);
    f.field("v_testRestartBtn", &OrderEntity60::v_testRestartBtn);
    f.field("v_decreaseTimeBtn", &OrderEntity60::v_decreaseTimeBtn);
}

OrderEntity60::~OrderEntity60() = default;

void OrderEntity60::Start() {
    auto& cards = liveCards();
    // Dead entries are removed before the new one is added, so the list does not grow as screens
    // come and go.
    std::erase_if(cards, [](const eng::Ref<OrderEntity60>& c) { return !c; });
    cards.emplace_back(this);
    listen();
}

void OrderEntity60::OnDestroy() {
    std::erase_if(liveCards(), [this](const eng::Ref<OrderEntity60>& c) { return !c || c.get() == this; });
    handlers_.clear();
}

void OrderEntity60::listen() {
    // Both Start and adoptTemplate come here; the check keeps a press from being handled twice.
    if (!handlers_.empty()) return;
    handlers_.on(v_ADBtn, this, &OrderEntity60::VerifyAD);
    handlers_.on(a_keyBtn, this, &OrderEntity60::KeysActivationBtn);
    handlers_.on(a_testADBtn, this, &OrderEntity60::TestAD);
    handlers_.on(a_testTimeBtn, this, &OrderEntity60::TestTime);
    handlers_.on(v_testRestartBtn, this, &OrderEntity60::TestRestart);
    handlers_.on(v_decreaseTimeBtn, this, &OrderEntity60::TestDecreaseTime);
}

// Developer mode only: they bend an order's clock and ad count.
void OrderEntity60::showTestButtons() {
    const bool dev = op::Get(op::keys::ScreenRotation) == 1;
    show(a_testADBtn, dev);
    show(a_testTimeBtn, dev);
    show(v_testRestartBtn, dev);
    show(v_decreaseTimeBtn, dev);
}

// The order is looked up at each use and not held as a pointer. The result is null without an
// order manager, so each caller tests it.
OrderItem60* OrderEntity60::item() const {
    return OrderManager60::Instance ? OrderManager60::Instance->At(orderIndex) : nullptr;
}

// A bare card node (a screen's placeholder for the card) takes the card's views from the
// shipped template, so that every card looks the same whoever creates it.
void OrderEntity60::adoptTemplate() {
    eng::Node* self = node();
    // A set activationObj marks a card that already has its views. This makes the call cheap to
    // repeat, and SetOrder does so on each change of state.
    if (activationObj || !self) return;
    auto tpl = eng::Resources::load<eng::Template>("UIPrefabs/OrderEntity60");
    if (!tpl) return;
    // The detached tree lives only until this method returns, so its children have to be moved
    // under this node first. The loop below takes child 0 each time because every move shortens
    // the list.
    std::unique_ptr<eng::Node> tree = tpl->instantiateDetached();
    auto* src = tree ? tree->GetComponent<OrderEntity60>() : nullptr;
    if (!src) return;
    if (auto* img = self->GetComponent<eng::Image>())
        if (auto* from = tree->GetComponent<eng::Image>()) {
            img->sprite = from->sprite;
            img->type = from->type;
        }
    while (tree->childCount() > 0) tree->child(0)->setParent(self, false);
    // The references still point at the moved children, which now belong to this card. A view
    // field added to describe needs a line here as well, or it stays empty on a bare card.
    activationObj = src->activationObj;
    verifyObj = src->verifyObj;
    progressingObj = src->progressingObj;
    failureObj = src->failureObj;
    logo = src->logo;
    moneyText = src->moneyText;
    a_progressBar = src->a_progressBar;
    a_progressText = src->a_progressText;
    a_countDown = src->a_countDown;
    a_chainKeys = src->a_chainKeys;
    a_chainText = src->a_chainText;
    a_keyBar = src->a_keyBar;
    a_keyBtn = src->a_keyBtn;
    a_keyBtnSprites = src->a_keyBtnSprites;
    a_ADS = src->a_ADS;
    a_KEY = src->a_KEY;
    v_ADBtn = src->v_ADBtn;
    v_countDown = src->v_countDown;
    v_24h = src->v_24h;
    v_2h = src->v_2h;
    p_ranking = src->p_ranking;
    a_testADBtn = src->a_testADBtn;
    a_testTimeBtn = src->a_testTimeBtn;
    v_testRestartBtn = src->v_testRestartBtn;
    v_decreaseTimeBtn = src->v_decreaseTimeBtn;
    // Handlers bound earlier belong to the fields as they were before adoption. Clearing them lets
    // listen pass its own check and bind the adopted buttons.
    handlers_.clear();
    if (self->activeInHierarchy()) listen();
}

void OrderEntity60::SetOrder(OrderState60 state, GameType type, int index, int money) {
    adoptTemplate();
    // The stored state is written before the card draws itself, so the ticks that read the order
    // back find the same state as the card.
    if (OrderManager60::Instance) OrderManager60::Instance->SetState(index, state, type);
    orderState = state;
    gameType = type;
    orderIndex = index;
    moneyValue = money;
    setText(moneyText, std::to_string(money));
    eng::Log::debugf("设置订单{}", static_cast<int>(state));
    // This can call SetOrder again: an activation card whose progress is already complete turns
    // into a verify card inside this call. The inner call finishes first, so the fields then hold
    // the newer state and KeysInit runs once for each call.
    GetOrder();
    KeysInit();
}

void OrderEntity60::GetOrder() {
    showTestButtons();
    // All four views are hidden first and the switch shows at most one, so no view of the previous
    // state stays up. State None leaves the card without a view.
    show(activationObj, false);
    show(verifyObj, false);
    show(progressingObj, false);
    show(failureObj, false);
    if (logo) {
        const int slot = static_cast<int>(gameType);
        // Themes 0 to 2 take their logo number from the award table. Without the table, or for a
        // theme outside that range, the theme's own number is used.
        int art = slot;
        if (AwardGameTypes60* g = AwardGameTypes60::Instance; g && slot >= 0 && slot < 3)
            art = g->gameIndexs[static_cast<std::size_t>(slot)];
        if (auto s = eng::Resources::load<eng::Sprite>(AwardGameTypes60::CashLogo(art))) logo->sprite = s;
    }
    const bool keyMode = CashOutState::KeyMode();
    switch (orderState) {
        case OrderState60::Activation:
            trackFirst(orderIndex, orderState);
            show(activationObj, true);
            show(a_ADS, !keyMode);
            show(a_KEY, keyMode);
            // In key mode no countdown is started and no ad progress is read; the card moves on
            // through KeysActivationBtn instead.
            if (!keyMode) SetActivation();
            break;
        case OrderState60::Verify:
            SDKManager::OnUIShow(RewardAdsType::verifyAD);
            trackFirst(orderIndex, orderState);
            show(verifyObj, true);
            show(v_24h, !keyMode);
            show(v_2h, keyMode);
            // The view is shown before its countdown starts, because SetVerify may find the time
            // already over and switch to the progressing view. Showing it afterwards would leave
            // both views up.
            SetVerify();
            break;
        case OrderState60::Progressing:
            trackFirst(orderIndex, orderState);
            SetProgressing();
            show(progressingObj, true);
            break;
        case OrderState60::Faliure:
            show(failureObj, true);
            break;
        case OrderState60::None:
            break;
    }
}

void OrderEntity60::SetActivation() {
    OrderItem60* o = item();
    if (!o) return;
    const float progress = o->ActivationProgress(adCount());
    // Progress can pass 1 when more ads were watched than needed: 1.2 fills the bar to 1, and the
    // text is capped in the same way.
    if (a_progressBar) a_progressBar->fillAmount = std::clamp(progress, 0.f, 1.f);
    setText(a_progressText, order::ActivationPercentText(std::min(progress, 1.f)));
    // Completion is tested before the clock, so an activation that is done moves on even when the
    // time is unknown.
    if (progress >= 1.f) {
        CancelInvoke(kActivationTick);
        // EnterVerify goes first because SetOrder draws the verify view at once from the stored
        // order.
        if (OrderManager60::Instance) OrderManager60::Instance->EnterVerify(orderIndex);
        SetOrder(OrderState60::Verify, gameType, orderIndex, moneyValue);
        return;
    }
    // No tick is started without a known time, so the message stays until the card is drawn again,
    // for instance by RefreshActivationCards.
    if (!timeKnown()) {
        setText(a_countDown, screens::Localized("No network"));
        return;
    }
    // The first tick runs directly, so the label is right at once and not a second later. If it
    // moves the card to another state, the timer started below ends itself on its first run, when
    // it sees that the state has changed.
    SetActivationCountDown();
    if (!IsInvoking(kActivationTick))
        InvokeRepeating(
            kActivationTick, [this] { SetActivationCountDown(); }, 1.f, 1.f);
}

void OrderEntity60::SetActivationCountDown() {
    OrderItem60* o = item();
    // A tick left over from an earlier state, or one whose order is no longer found, stops its own
    // timer here.
    if (!o || orderState != OrderState60::Activation) {
        CancelInvoke(kActivationTick);
        return;
    }
    // An ad watched while the card is up may have completed the activation (the order list
    // moves it on after every ad request): show the progress and follow the order.
    if (o->orderState == OrderState60::Verify) {
        CancelInvoke(kActivationTick);
        SetOrder(OrderState60::Verify, gameType, orderIndex, moneyValue);
        return;
    }
    const float progress = o->ActivationProgress(adCount());
    if (a_progressBar) a_progressBar->fillAmount = std::clamp(progress, 0.f, 1.f);
    setText(a_progressText, order::ActivationPercentText(std::min(progress, 1.f)));
    a_timer = o->ActivationCountDown(now());
    // Anything below 1 counts as run out, negative values included, so an order that expired while
    // the game was closed fails on the first tick. The Verify check above comes first, so an order
    // already completed by ads is not overwritten with failure.
    if (a_timer < 1) {
        CancelInvoke(kActivationTick);
        SetOrder(OrderState60::Faliure, gameType, orderIndex, moneyValue);
        return;
    }
    setText(a_countDown, order::CountDownText(a_timer));
}

void OrderEntity60::setVerifyButton(const OrderItem60& o) {
    if (v_ADBtn) {
        // The button follows the ads left for this order, and the label prints both counters:
        // verifyDailyTimer 2 with verifyDailyLimitTimer 5 reads 2/5.
        v_ADBtn->interactable = o.VerifyAdsLeft();
        if (eng::Node* n = screens::NodeOf(v_ADBtn); n && n->child(0))
            if (eng::Text* t = screens::LabelOf(n->child(0)))
                t->setText(std::to_string(o.verifyDailyTimer) + "/" +
                           std::to_string(o.verifyDailyLimitTimer));
    }
}

void OrderEntity60::SetVerify() {
    eng::Log::debug("设置订单验证倒计时！！");
    OrderItem60* o = item();
    if (!o) return;
    // The button does not depend on the clock, so it is refreshed before the time check and stays
    // correct without a network.
    setVerifyButton(*o);
    if (!timeKnown()) {
        setText(v_countDown, screens::Localized("No network"));
        return;
    }
    // Works as in SetActivation: one tick at once, then one each second, with IsInvoking keeping
    // repeated calls, such as the one after each ad, from adding timers.
    SetVerifyCountDown();
    if (!IsInvoking(kVerifyTick))
        InvokeRepeating(
            kVerifyTick, [this] { SetVerifyCountDown(); }, 1.f, 1.f);
}

void OrderEntity60::SetVerifyCountDown() {
    OrderItem60* o = item();
    if (!o || orderState != OrderState60::Verify) {
        CancelInvoke(kVerifyTick);
        return;
    }
    v_timer = o->VerifyCountDown(now());
    // Here the end of the countdown is the good outcome: the order goes on to Progressing, whereas
    // an activation that runs out fails.
    if (v_timer < 1) {
        CancelInvoke(kVerifyTick);
        SetOrder(OrderState60::Progressing, gameType, orderIndex, moneyValue);
        return;
    }
    setText(v_countDown, order::CountDownText(v_timer));
}

void OrderEntity60::VerifyAD() {
    OrderItem60* o = item();
    // The limit is checked again at the press, so an ad cannot start from a button state that is
    // out of date.
    if (!o || !o->VerifyAdsLeft()) return;
    screens::Click();
    eng::Ref<OrderEntity60> self(this);
    // The index is copied because the callback may run after the card is gone; the order is then
    // looked up again by that index.
    const int index = orderIndex;
    // The order outlives the card (the screen may close during the ad): the reward goes to the
    // stored order, and the card refreshes only if it is still there.
    auto after = [self, index](bool granted) {
        OrderManager60* m = OrderManager60::Instance;
        OrderItem60* it = m ? m->At(index) : nullptr;
        // Only a granted ad changes the order. The refresh below runs for both outcomes, provided
        // the card still exists and has not left the verify state meanwhile.
        if (granted && it) it->ApplyVerifyAd();
        SDKManager::OnUIShow(RewardAdsType::verifyAD);
        if (self && self->orderState == OrderState60::Verify) self->SetVerify();
    };
    SDKManager::OnAdClick(
        RewardAdsType::verifyAD, [after] { after(true); }, [after] { after(false); });
}

void OrderEntity60::KeysInit() {
    // The count is clamped because it decides which keys light up and how far the bar fills. With
    // 3 keys, chain keys 0 to 2 are shown and label 3 carries the next key level.
    const int k = std::clamp(KeyManager60::Instance().KeyAmount(), 0, order::kKeySlots);
    const std::string next = "lv." + std::to_string(op::Get(op::keys::NextKeyLevelCommon));
    for (std::size_t i = 0; i < a_chainKeys.size(); ++i) show(a_chainKeys[i], static_cast<int>(i) < k);
    for (std::size_t i = 0; i < a_chainText.size(); ++i) {
        // At most one label is visible, the one at the next free place; when the key count reaches
        // the number of labels, none is shown.
        const bool here = static_cast<int>(i) == k;
        if (a_chainText[i]) {
            screens::SetActive(a_chainText[i]->node(), here);
            if (here) a_chainText[i]->setText(next);
        }
    }
    if (a_keyBar) a_keyBar->fillAmount = order::KeyBarProgress(k);
    // Ready means one key for each chain node of the card, the same measure that KeysActivationBtn
    // applies to the press.
    const bool ready = k == static_cast<int>(a_chainKeys.size());
    if (eng::Node* btn = screens::NodeOf(a_keyBtn)) {
        // The second sprite marks the ready button, so the image changes only when both sprites
        // are present.
        if (auto* img = btn->GetComponent<eng::Image>(); img && a_keyBtnSprites.size() >= 2)
            img->sprite = a_keyBtnSprites[ready ? 1 : 0];
        if (eng::Text* label = screens::LabelOf(btn))
            if (auto* sh = label->node()->GetComponent<eng::Shadow>())
                sh->effectColor = ready ? eng::Color(41 / 255.f, 142 / 255.f, 0)
                                        : eng::Color(177 / 255.f, 177 / 255.f, 177 / 255.f);
    }
}

void OrderEntity60::KeysActivationBtn() {
    // The button stays pressable while keys are missing, so the count is tested here; a press with
    // too few keys does nothing.
    if (KeyManager60::Instance().KeyAmount() != static_cast<int>(a_chainKeys.size())) return;
    // Without this check a late press could send an order that has already moved on back to
    // Verify.
    if (orderState != OrderState60::Activation) return;
    screens::Click();
    if (OrderManager60::Instance) OrderManager60::Instance->EnterVerify(orderIndex);
    SetOrder(OrderState60::Verify, gameType, orderIndex, moneyValue);
}

void OrderEntity60::SetProgressing() {
    // Offline, the message replaces the rank and no timer starts, so the rank appears only when
    // this view is drawn again with a network.
    if (!Sdk::IsNetworkOk()) {
        setText(p_ranking, screens::Localized("No network"));
        return;
    }
    SetRanking();
    // The rank is refreshed once a minute; the first value is already set by the direct call
    // above.
    if (!IsInvoking(kRankingTick))
        InvokeRepeating(
            kRankingTick, [this] { SetRanking(); }, 60.f, 60.f);
}

void OrderEntity60::SetRanking() {
    // If the network drops later, the last rank stays on screen and the running timer tries again
    // a minute later.
    if (!Sdk::IsNetworkOk()) return;
    OrderItem60* o = item();
    if (!o) return;
    const order::Ranking r =
        order::RankingAt(*o, now(), [](int lo, int hi) { return eng::Random::range(lo, hi); });
    T_ = r.minutes;
    day = r.day;
    k0 = r.k0;
    k1 = r.k1;
    setText(p_ranking, screens::Localized("RankingIntro") + std::to_string(r.shown));
}

void OrderEntity60::TestTime() {
    // Brings the stored deadline one day nearer, 24 * 3600000 = 86400000 milliseconds. The tick
    // that follows shows the change at once, and fails the order if no time is left.
    if (OrderItem60* o = item()) o->activationTargetTime -= 24 * 3600000LL;
    SetActivationCountDown();
}

void OrderEntity60::TestAD() {
    if (OrderManager60* m = OrderManager60::Instance) m->A_Test(m->A_Test() + 7);
    // The ad count is shared by the orders and not kept per card, so the other activation cards
    // are refreshed too.
    order::RefreshActivationCards();
}

void OrderEntity60::TestRestart() {
    OrderItem60* o = item();
    if (!o) return;
    o->verifyDailyTimer = 0;
    // SetVerify redraws the button, which becomes pressable again if the cleared counter leaves
    // ads to watch.
    SetVerify();
}

void OrderEntity60::TestDecreaseTime() {
    if (OrderItem60* o = item()) o->verifyTime -= 3540000;
    // The tick runs directly so that the shifted time shows without a wait; if nothing is left,
    // the card moves on to Progressing here.
    SetVerifyCountDown();
}

namespace order {

void RefreshActivationCards() {
    const auto cards = liveCards();  // a refresh may move a card on to another state
    // Each Ref is tested when its turn comes, since redrawing one card may have affected another.
    // Cards in other states do not show the ad count and are skipped.
    for (const auto& c : cards)
        if (c && c->orderState == OrderState60::Activation) c->GetOrder();
}

}  // namespace order
