#include "withdraw/DiamondInfo60.h"

#include <algorithm>

#include "common/events/CommonEvent60.h"
#include "economy/ABManager60.h"
#include "economy/Data60.h"
#include "economy/Wallet.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

void DiamondInfo60::describe(eng::Fields<DiamondInfo60>& f) {
    f.field("gameType", &DiamondInfo60::gameType);
    f.field("expend", &DiamondInfo60::expend);
    f.field("expendNum", &DiamondInfo60::expendNum);
    f.field("produce", &DiamondInfo60::produce);
    f.field("produceNum", &DiamondInfo60::produceNum);
    f.field("visitBtn", &DiamondInfo60::visitBtn).required();
    f.field("currency", &DiamondInfo60::currency);
    f.field("currencys", &DiamondInfo60::currencys);
    f.field("text", &DiamondInfo60::text);
    f.field("conditionType", &DiamondInfo60::conditionType);
    f.field("progressText", &DiamondInfo60::progressText);
    f.field("progressFullValue", &DiamondInfo60::progressFullValue);
    f.field("progressBar", &DiamondInfo60::progressBar);
}

namespace {
// Two value sets share this enum: the first pair is the first argument of c_redeem, the second
// pair its second, so 1 and 2 each occur twice. An accepted level offer is reported as
// kDollarOffer too.
enum Redeem { kDollarOffer = 1, kPointOffer = 2, kRefused = 1, kAccepted = 2 };

// The terms are stored before the panel opens, so whatever it reads while opening belongs to this
// card. No balance is reduced here.
void handOver(const DiamondInfo60& card) {
    if (GameManager60* gm = GameManager60::Instance) {
        gm->gameType = card.gameType;
        gm->gameMoney = card.produceNum;
        gm->conditionType = card.conditionType;
    }
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::RewardsPanel60);
}

void refuse(InsufficientType type, eng::Node* pressed) {
    if (GameManager60* gm = GameManager60::Instance; gm && gm->insufficientAct)
        gm->ShowInsufficient(type, pressed);
}

int level() {
    return GameManager60::Instance ? GameManager60::Instance->levelIndex : 1;
}
}  // namespace

// With a width of 200, a fraction of 0.25 gives -(1 - 0.25) * 200 = -150, so a quarter of the bar
// stays in view.
float DiamondInfo60::BarX(float fraction, float width) {
    return -(1.f - std::clamp(fraction, 0.f, 1.f)) * width;
}

float DiamondInfo60::LevelVariant() {
    // Without a Data60 instance a temporary ABManager60 answers instead, so the value can be asked
    // for at any time.
    if (Data60::Instance) return Data60::Instance->aBManager.GetABState(abname::LevelWithdraw);
    ABManager60 ab;
    return ab.GetABState(abname::LevelWithdraw);
}

int DiamondInfo60::LevelTarget() {
    return LevelVariant() == 1 ? 400 : 300;
}

void DiamondInfo60::Awake() {
    handlers_.on(visitBtn, this, &DiamondInfo60::Visit);
}

void DiamondInfo60::Start() {
    // The A/B target replaces the template's number before the first refresh, so the label, the
    // bar and the test in Visit all use the same level.
    if (conditionType == ConditionType::Level) progressFullValue = LevelTarget();
    Init();
}

void DiamondInfo60::Init() {
    // A repeated Init drops the pending refresh instead of running two.
    stopAllRoutines();
    startRoutine(FirstRefresh());
}

// The bar is measured once the layout of the page has settled.
eng::Routine DiamondInfo60::FirstRefresh() {
    co_await eng::end_of_frame();
    co_await eng::end_of_frame();
    Change({});
    // A used level offer takes its card off the page; DiamondPanel60::ContainerHeight subtracts
    // LevelCash from the child count to close the gap.
    if (conditionType == ConditionType::Level && op::Get(op::keys::LevelCash) == 1) node()->setActive(false);
}

void DiamondInfo60::OnEnable() {
    listen(true);
}

void DiamondInfo60::OnDisable() {
    listen(false);
}

void DiamondInfo60::listen(bool on) {
    // The flag keeps additions and removals paired, so a repeated call cannot subscribe the card
    // twice.
    if (on == listening_) return;
    listening_ = on;
    // Built anew on each call from the same object and method; the removal relies on it matching
    // the handler that was added.
    auto handler = CommonEvent60::OnActionHandler::bind<&DiamondInfo60::Change>(this);
    if (on) {
        eng::Log::debug("65事件添加监听！！");
        CommonEvent60::Events().AddEventListener(CommonEventField60::ChangeDiamondPanel, handler);
    } else {
        eng::Log::debug("65事件移除监听！！");
        CommonEvent60::Events().RemoveEventListener(CommonEventField60::ChangeDiamondPanel, handler);
    }
}

// The argument is ignored, which is why FirstRefresh can pass an empty one. Everything shown is
// read again from the stored state.
void DiamondInfo60::Change(const std::any&) {
    if (conditionType == ConditionType::None || !progressText) return;
    float fraction = 0;
    // An unset or negative target counts as 1, which avoids a division by zero.
    const float full = progressFullValue > 0 ? static_cast<float>(progressFullValue) : 1.f;
    switch (conditionType) {
        case ConditionType::Coin:
            progressText->setText(std::to_string(progressFullValue));
            fraction = op::Get(op::keys::AmazonCount) / full;
            break;
        case ConditionType::Level:
            // Only the level card shows both numbers, such as 150/300, which also puts its bar at
            // 0.5.
            progressText->setText(std::to_string(level()) + "/" + std::to_string(progressFullValue));
            fraction = static_cast<float>(level()) / full;
            break;
        case ConditionType::Diamond:
            progressText->setText(std::to_string(progressFullValue));
            fraction = op::Get(op::keys::MoneyCount) / full;
            break;
        case ConditionType::None:
            return;
    }
    MaskTypeProgressBar(progressBar.get(), std::min(fraction, 1.f));
}

void DiamondInfo60::MaskTypeProgressBar(eng::Node* bar, float percent) {
    if (!bar) return;
    // Measured on each call, so the shift follows the bar's current width; only x changes.
    m_size = bar->rectSize();
    const eng::Vec3 p = bar->localPosition();
    m_pos = {p.x, p.y};
    bar->setLocalPosition({BarX(percent, m_size.x), p.y, p.z});
}

void DiamondInfo60::Visit() {
    screens::Click("click");
    BuryPoint60& track = BuryPoint60::Instance();
    switch (conditionType) {
        case ConditionType::Diamond:
            if (op::Get(op::keys::MoneyCount) >= static_cast<float>(expendNum)) {
                track.c_redeem(kDollarOffer, kAccepted);
                handOver(*this);
            } else {
                refuse(InsufficientType::Diamond, visitBtn ? visitBtn->node() : node());
                track.c_redeem(kDollarOffer, kRefused);
            }
            break;
        case ConditionType::Level:
            if (op::Get(op::keys::LevelCash) != 0 || level() < progressFullValue) {
                refuse(InsufficientType::Level, visitBtn ? visitBtn->node() : node());
            } else {
                track.c_redeem(kDollarOffer, kAccepted);
                handOver(*this);
            }
            break;
        case ConditionType::Coin: {
            eng::Node* pressed = visitBtn ? visitBtn->node() : node();
            switch (Wallet::ExchangePoints(expendNum, produceNum)) {
                case Wallet::Exchange::Done:
                    track.c_redeem(kPointOffer, kAccepted);
                    // Every card's bar follows the new balances, this one's points and the dollar bars.
                    CommonEvent60::Events().Dispatch(CommonEventField60::ChangeDiamondPanel);
                    if (GameManager60* gm = GameManager60::Instance; gm && gm->productAct)
                        gm->ShowProduct(InsufficientType::Coin, pressed, expendNum, produceNum);
                    break;
                case Wallet::Exchange::NotEnough:
                    track.c_redeem(kPointOffer, kRefused);
                    refuse(InsufficientType::Coin, pressed);
                    break;
                case Wallet::Exchange::NotSaved:
                    // Nothing was exchanged; the same press may simply be tried again.
                    refuse(InsufficientType::NotSaved, pressed);
                    break;
            }
            break;
        }
        case ConditionType::None:
            break;
    }
}
