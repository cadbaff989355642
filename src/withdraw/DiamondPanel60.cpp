#include "withdraw/DiamondPanel60.h"

#include <algorithm>
#include <cmath>

#include "common/NumberFormat.h"
#include "common/localization/LocalizationText.h"
#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/GameServices.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "orders/OrderManager60.h"
#include "sdk/BuryPoint60.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"
#include "withdraw/DiamondInfo60.h"
#include "withdraw/OrderEntity60.h"

void DiamondPanel60::describe(eng::Fields<DiamondPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &DiamondPanel60::maskImg);
    f.field("closeBtn", &DiamondPanel60::closeBtn);
    f.field("contentTra", &DiamondPanel60::contentTra).required();
    f.field("helpBtn", &DiamondPanel60::helpBtn).required();
    f.field("mainBtn", &DiamondPanel60::mainBtn).required();
    f.field("titleBtnTra", &DiamondPanel60::titleBtnTra).required();
    f.field("moveTra", &DiamondPanel60::moveTra).required();
    f.field("coinText", &DiamondPanel60::coinText).required();
    f.field("diamondText", &DiamondPanel60::diamondText).required();
    f.field("tipTra", &DiamondPanel60::tipTra).required();
    f.field("diamondTip", &DiamondPanel60::diamondTip).required();
    f.field("coinTip", &DiamondPanel60::coinTip).required();
    f.field("levelTip", &DiamondPanel60::levelTip).required();
    f.field("saveTip", &DiamondPanel60::saveTip);
    f.field("diamondPrefab", &DiamondPanel60::diamondPrefab).required();
    f.field("guidanceStep", &DiamondPanel60::guidanceStep).required();
    f.field("guidanceProcess", &DiamondPanel60::guidanceProcess).required();
    f.field("guidanceProcessWhite", &DiamondPanel60::guidanceProcessWhite).required();
    f.field("guidanceWhite", &DiamondPanel60::guidanceWhite);
    f.field("guidanceFinger", &DiamondPanel60::guidanceFinger);
    f.field("topBgSprites", &DiamondPanel60::topBgSprites).required();
    f.field("topBGImg", &DiamondPanel60::topBGImg).required();
    f.field("bgEffect", &DiamondPanel60::bgEffect);
    f.field("ordersPos", &DiamondPanel60::ordersPos).required();
    f.field("orderPre", &DiamondPanel60::orderPre).required();
    f.field("localizationRepair", &DiamondPanel60::localizationRepair);
    f.field("flyLayer", &DiamondPanel60::flyLayer);
    f.field("notchTras", &DiamondPanel60::notchTras);
}

namespace {
// An index outside the list gives null, which lets Guidance0 pass -1 for "no step to hide".
eng::Node* at(const std::vector<eng::Ref<eng::Node>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].get() : nullptr;
}
int levelIndex() {
    return GameManager60::Instance ? GameManager60::Instance->levelIndex : 1;
}
// Stays true until CloseAni writes the flag, so DataDeal and the end of the opening animation see
// the same answer.
bool firstVisit() {
    return op::Get(op::keys::FirstGreenGift) == 0;
}
void setAlpha(eng::Node* page, float a) {
    if (auto* g = page ? page->GetComponent<eng::CanvasGroup>() : nullptr) g->alpha = a;
}
// Scale pulse of a balance while it counts: up over two thirds of the time, back over the rest.
void pulse(eng::Node* n, float timer) {
    if (!n) return;
    // A pulse still running is dropped first. Both targets are absolute, so an interrupted pulse
    // still ends at scale 1. With a timer of 0.4 the rise takes about 0.27 seconds and the return
    // about 0.13.
    eng::tween::kill(n);
    eng::Ref<eng::Node> r(n);
    eng::tween::scale(n, 1.2f, timer * 2 / 3).onComplete([r, timer] {
        if (r) eng::tween::scale(r.get(), 1.f, timer / 3);
    });
}
}  // namespace

DiamondPanel60::DiamondPanel60() = default;
DiamondPanel60::DiamondPanel60(const DiamondPanel60& o)
    : PUIBase60(o),
      maskImg(o.maskImg),
      closeBtn(o.closeBtn),
      contentTra(o.contentTra),
      helpBtn(o.helpBtn),
      mainBtn(o.mainBtn),
      titleBtnTra(o.titleBtnTra),
      moveTra(o.moveTra),
      coinText(o.coinText),
      diamondText(o.diamondText),
      tipTra(o.tipTra),
      diamondTip(o.diamondTip),
      coinTip(o.coinTip),
      levelTip(o.levelTip),
      saveTip(o.saveTip),
      diamondPrefab(o.diamondPrefab),
      guidanceStep(o.guidanceStep),
      guidanceProcess(o.guidanceProcess),
      guidanceProcessWhite(o.guidanceProcessWhite),
      guidanceWhite(o.guidanceWhite),
      guidanceFinger(o.guidanceFinger),
      topBgSprites(o.topBgSprites),
      topBGImg(o.topBGImg),
      bgEffect(o.bgEffect),
      ordersPos(o.ordersPos),
      orderPre(o.orderPre),
      localizationRepair(o.localizationRepair),
      flyLayer(o.flyLayer),
      notchTras(o.notchTras) {}
DiamondPanel60::~DiamondPanel60() = default;

void DiamondPanel60::OnEnter() {
    PUIBase60::OnEnter();
    AdaptiveNotchScreen();
    // Init comes before the animation, so texts, page visibility and the first tutorial step are
    // in place when the panel appears.
    Init();
    OpenAni();
}

void DiamondPanel60::OnExit() {
    // Repeats part of CloseAni's clean-up for an exit that did not pass through it; clearing twice
    // does no harm.
    RemoveMonitor();
    guideHandlers_.clear();
    PUIBase60::OnExit();
}

void DiamondPanel60::AdaptiveNotchScreen() {
    auto* a = AdaptiveScreen60::Instance;
    if (!a) return;
    std::vector<eng::Ref<eng::Node>> nodes;
    auto add = [&nodes](eng::Node* n) {
        if (n) nodes.emplace_back(n);
    };
    add(screens::NodeOf(closeBtn));
    add(screens::NodeOf(helpBtn));
    // The parent is shifted rather than the text, so the whole balance box moves together.
    add(diamondText ? diamondText->node()->parent() : nullptr);
    add(coinText ? coinText->node()->parent() : nullptr);
    add(guidanceWhite.get());
    add(guidanceFinger.get());
    add(topBGImg ? topBGImg->node() : nullptr);
    for (const auto& n : notchTras) add(n.get());
    a->AdaptiveBangScreen(nodes);
}

void DiamondPanel60::installHooks() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    eng::Ref<DiamondPanel60> self(this);
    gm->insufficientAct.set(this, [self](InsufficientType t, eng::Node* pressed) {
        if (self) self->InsufficientTip(t, pressed);
    });
    gm->productAct.set(this, [self](InsufficientType t, eng::Node* origin, int expend, int product) {
        if (self) self->ProductFly(t, origin, expend, product);
    });
}

void DiamondPanel60::Init() {
    if (localizationRepair) {
        // Follows the same test as DiamondInfo60::LevelTarget, so the tip text and the target
        // level of 400 or 300 switch together.
        const char* key = DiamondInfo60::LevelVariant() == 1 ? "LevelTip2" : "LevelTip";
        eng::Ref<eng::Text> label = localizationRepair;
        // The callback captures the label and not the panel, and tests it before each write.
        levelTipText_ = std::make_unique<LocalizationText>(key, [label](const std::string& t) {
            if (label) label->setText(t);
        });
        levelTipText_->Refresh();
    }
    installHooks();
    if (auto& daily = GameServices::get().refreshDaily) daily();
    // Page 1 is the one in view at the start, matching StripX(1) = 0; the others stay transparent
    // until MainBtn selects them.
    if (moveTra)
        for (int i = 0; i < static_cast<int>(moveTra->childCount()); ++i)
            setAlpha(moveTra->child(i), i == 1 ? 1 : 0);
    DataDeal();
}

void DiamondPanel60::DataDeal() {
    if (firstVisit()) {
        void (DiamondPanel60::*steps[kGuideSteps])() = {
            &DiamondPanel60::Guidance1, &DiamondPanel60::Guidance2, &DiamondPanel60::Guidance3,
            &DiamondPanel60::Guidance4};
        guideHandlers_.clear();
        for (int i = 0; i < kGuideSteps && i < static_cast<int>(guidanceProcess.size()); ++i) {
            const auto& btn = guidanceProcess[static_cast<std::size_t>(i)];
            guideHandlers_.on(btn, this, steps[i]);
            if (eng::Node* anchor = at(guidanceProcessWhite, i); anchor && btn)
                btn->node()->setPosition(anchor->position());
        }
        Guidance0();
    }
    BuryPoint60::Instance().s_redeem();
    BuryPoint60::Instance().c_Selectgame(2);
    for (eng::Node* tip : {diamondTip.get(), coinTip.get(), levelTip.get(), saveTip.get()})
        screens::SetActive(tip, false);
    if (coinText) coinText->setText(std::to_string(static_cast<long long>(op::Get(op::keys::AmazonCount))));
    if (diamondText)
        diamondText->setText(op::FormatNumber(static_cast<double>(op::Get(op::keys::MoneyCount)),
                                              op::Get(op::keys::DecimalSwitchJ)));
}

void DiamondPanel60::OpenAni() {
    AddMonitor();
    eng::Ref<DiamondPanel60> self(this);
    // Runs when the animation ends, or at once if there is no PUIAni60. The order cards wait for
    // it, and on a first visit the mask and finger held by GameManager60 are switched off here.
    auto opened = [self] {
        if (!self) return;
        if (firstVisit())
            if (GameManager60* gm = GameManager60::Instance) {
                screens::SetActive(gm->firstMask.get(), false);
                screens::SetActive(gm->firstFinger.get(), false);
            }
        self->OrderInit();
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->OpenAni2(contentTra.get(), opened);
    else
        opened();
}

void DiamondPanel60::AddMonitor() {
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &DiamondPanel60::Close);
    handlers_.on(helpBtn, this, &DiamondPanel60::Explain);
    for (const auto& tab : mainBtn) {
        eng::Ref<eng::Button> pressed = tab;
        // The tab's place among its siblings is the page it opens.
        handlers_.on(tab, this, [pressed](DiamondPanel60& p) {
            if (pressed) p.MainBtn(pressed->node()->siblingIndex());
        });
    }
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    eng::Ref<DiamondPanel60> self(this);
    gm->exchangeRoll.set(this, [self](FlyObj o, float v, float t, float pause) {
        if (self) self->Roll(o, v, t, pause);
    });
    for (const auto& c : ordersPos)
        if (c && std::find(gm->ordersPos.begin(), gm->ordersPos.end(), c) == gm->ordersPos.end())
            gm->ordersPos.push_back(c);
}

void DiamondPanel60::RemoveMonitor() {
    handlers_.clear();
    GameManager60* gm = GameManager60::Instance;
    if (!gm) return;
    auto& list = gm->ordersPos;
    // Takes out only this panel's containers and entries that have become null; anything else in
    // the shared list stays.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const eng::Ref<eng::Node>& c) {
                                  return !c ||
                                         std::find(ordersPos.begin(), ordersPos.end(), c) != ordersPos.end();
                              }),
               list.end());
}

void DiamondPanel60::Explain() {
    screens::Click("click");
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::CashExplainPanel60);
}

void DiamondPanel60::MainBtn(int index) {
    screens::Click("click");
    // Accepts 0 to 2, the range of the three pages. The click still sounds for other values, but
    // nothing changes.
    if (index < 0 || index >= kPages) return;
    if (topBGImg && index < static_cast<int>(topBgSprites.size()))
        topBGImg->sprite = topBgSprites[static_cast<std::size_t>(index)];
    if (moveTra) {
        // Stops a slide still under way, so after quick presses the strip heads for the last tab
        // chosen. For index 2 it goes to x = -750.
        eng::tween::kill(moveTra.get());
        eng::tween::localMoveX(moveTra.get(), StripX(index), 0.3f);
    }
    BuryPoint60::Instance().c_Selectgame(index + 1);
    // All pages and tabs are set on each press, not just the old and the new one, so the result
    // does not depend on which was open before.
    for (int i = 0; i < kPages; ++i) {
        eng::Node* page = moveTra ? moveTra->child(static_cast<std::size_t>(i)) : nullptr;
        eng::Node* tab = titleBtnTra ? titleBtnTra->child(static_cast<std::size_t>(i)) : nullptr;
        const bool on = i == index;
        if (page) {
            // Without this, a fade-out begun by an earlier press could go on and hide the page
            // just chosen. The chosen page appears at once while the others take 0.3 seconds to
            // fade.
            eng::tween::kill(page);
            if (on)
                setAlpha(page, 1);
            else
                panelani::fade(page, 0, 0.3f);
        }
        if (tab) {
            // The first child of a tab is its selected look.
            screens::SetActive(tab->child(0), on);
            eng::tween::kill(tab);
            eng::tween::scale(tab, on ? 1.1f : 1.f, 0.3f);
        }
    }
}

// ---- tutorial
void DiamondPanel60::guideStep(int show, int hide) {
    screens::SetActive(at(guidanceStep, hide), false);
    screens::SetActive(at(guidanceStep, show), true);
    eng::Node* target = show >= 0 && show < static_cast<int>(guidanceProcess.size())
                            ? screens::NodeOf(guidanceProcess[static_cast<std::size_t>(show)])
                            : nullptr;
    // A step without a button has nothing to point at, so the finger is hidden.
    screens::SetActive(guidanceFinger.get(), target != nullptr);
    if (target && guidanceFinger) {
        // The fingertip rests just off the middle, so the control stays readable under it.
        guidanceFinger->setPosition(target->position());
        // The finger is placed in world space first and then nudged in its parent's units: a local
        // position of (100, 50) becomes (134, 24).
        const eng::Vec3 p = guidanceFinger->localPosition();
        guidanceFinger->setLocalPosition({p.x + 34, p.y - 26, p.z});
    }
}

// Shows the first step without a press, hence no click sound. Tracking numbers run one ahead of
// the step index: each step reports its own stage as complete and the next one as entered.
void DiamondPanel60::Guidance0() {
    guideStep(0, -1);
    BuryPoint60::Instance().diamond_GuideComplete(1, "Enter");
    BuryPoint60::Instance().diamond_GuideEnter(2, "Game");
}

void DiamondPanel60::Guidance1() {
    screens::Click("click");
    guideStep(1, 0);
    BuryPoint60::Instance().diamond_GuideComplete(2, "Game");
    BuryPoint60::Instance().diamond_GuideEnter(3, "Diamond");
}

void DiamondPanel60::Guidance2() {
    screens::Click("click");
    guideStep(2, 1);
    BuryPoint60::Instance().diamond_GuideComplete(3, "Diamond");
    BuryPoint60::Instance().diamond_GuideEnter(4, "Coin");
}

// The last step that is displayed; the press that follows goes to Guidance4.
void DiamondPanel60::Guidance3() {
    screens::Click("click");
    guideStep(3, 2);
    BuryPoint60::Instance().diamond_GuideComplete(4, "Coin");
    BuryPoint60::Instance().diamond_GuideEnter(5, "Exit");
}

void DiamondPanel60::Guidance4() {
    guideHandlers_.clear();
    BuryPoint60::Instance().diamond_GuideComplete(5, "Exit");
    // Goes straight to CloseAni, past the tutorial check in Close. CloseAni plays the click, so
    // this step does not.
    CloseAni();
    if (DataManager60::Instance) DataManager60::Instance->Music();
}

// ---- refusals and the exchange
void DiamondPanel60::InsufficientTip(InsufficientType type, eng::Node* pressed) {
    eng::Node* tpl = type == InsufficientType::Diamond    ? diamondTip.get()
                     : type == InsufficientType::Coin     ? coinTip.get()
                     : type == InsufficientType::NotSaved ? saveTip.get()
                                                          : levelTip.get();
    if (!tpl || !tipTra) return;
    eng::Node* tip = eng::Instantiate(*tpl, tipTra.get());
    tip->setLocalScale({1, 0.5f, 1});
    tip->setActive(true);
    constexpr float kRise = 100.f;
    if (pressed) {
        // Over the pressed offer's row, not the top card, and on screen for the whole rise.
        const eng::Vec2 at = tipTra->inverseTransformPoint({pressed->position().x, pressed->position().y});
        eng::Vec2 corners[4];
        node()->worldCorners(corners);
        const float bottom = tipTra->inverseTransformPoint(corners[0]).y;
        const float top = tipTra->inverseTransformPoint(corners[1]).y;
        const float half = tip->rectSize().y * 0.5f;
        const eng::Vec3 p = tip->localPosition();
        tip->setLocalPosition(
            {p.x, std::clamp(at.y, bottom + half, std::max(bottom + half, top - half - kRise)), p.z});
    }
    const float up = tip->localPosition().y + kRise;
    eng::tween::sequence()
        .append(eng::tween::scaleY(tip, 1.f, 0.2f).setEase(eng::Ease::OutBack))
        .append(eng::tween::localMoveY(tip, up, 1.f).setEase(eng::Ease::Linear))
        .appendCallback([tip] { eng::Destroy(tip); })
        .setTarget(eng::Ref<eng::Object>(tip));
}

void DiamondPanel60::ProductFly(InsufficientType type, eng::Node* originTra, int expend, int product) {
    if (type != InsufficientType::Coin) return;
    // The origin is passed as a Ref because the routine runs on after this call returns.
    startRoutine(Fly(eng::Ref<eng::Node>(originTra), expend, product));
}

eng::Routine DiamondPanel60::Fly(eng::Ref<eng::Node> origin, int expend, int product) {
    eng::Node* parent = flyLayer ? flyLayer.get() : node();
    eng::Node* group = diamondPrefab ? eng::Instantiate(*diamondPrefab, parent) : nullptr;
    auto landed = [this, expend, product] {
        if (GameManager60* gm = GameManager60::Instance; gm && gm->flyAct) {
            gm->FlyToTitle(FlyObj::Money, static_cast<float>(product), nullptr, 0.4f, 0.1f, true);
            // The points went down: the title bar counts from the old balance down to the new.
            gm->FlyToTitle(FlyObj::Amazon, -static_cast<float>(expend), nullptr, 0.4f, 0.1f, true);
        }
        Roll(FlyObj::Money, static_cast<float>(product), 0.4f, 0.1f);
        Roll(FlyObj::Amazon, -static_cast<float>(expend), 0.4f, 0.1f);
    };
    if (!group) {
        landed();
        co_return;
    }
    group->setPosition(origin ? origin->position() : parent->position());
    group->setActive(true);
    std::vector<eng::Ref<eng::Node>> icons;
    for (std::size_t i = 0; i < group->childCount(); ++i) {
        eng::Node* icon = group->child(i);
        icon->setLocalPosition({static_cast<float>(eng::Random::range(-100, 100)),
                                static_cast<float>(eng::Random::range(-100, 100)), 0});
        icons.emplace_back(icon);
    }
    co_await screens::FlyCoins(std::move(icons),
                               eng::Ref<eng::Node>(diamondText ? diamondText->node() : group), landed);
    co_await eng::wait(0.6);
    eng::Destroy(group);
}

// The value is the signed change and is already contained in the stored balance. After 3000 of
// 5000 points are spent, the store holds 2000 and value is -3000, so the label counts from 2000 -
// (-3000) = 5000 down to 2000. The pause has no effect here.
void DiamondPanel60::Roll(FlyObj flyObj, float value, float timer, float pause) {
    (void)pause;
    const bool money = flyObj == FlyObj::Money;
    // Kinds other than Money and Amazon have no label on this screen.
    if (!money && flyObj != FlyObj::Amazon) return;
    eng::Ref<eng::Text> label = money ? diamondText : coinText;
    if (!label) return;
    screens::Click(money ? "get_diamonds" : "get_coin");
    const float end = money ? op::Get(op::keys::MoneyCount) : op::Get(op::keys::AmazonCount);
    eng::tween::value(
        end - value, end, timer,
        [label, money](float v) {
            if (!label) return;
            label->setText(money ? op::FormatNumber(static_cast<double>(v), "0.")
                                 : std::to_string(static_cast<long long>(v)));
        },
        eng::Ref<eng::Object>(label->node()))
        .setEase(eng::Ease::Linear)
        .onComplete([label, money, end] {
            // The last text comes from the stored end value rather than the final tween step, and
            // returns the dollar label to the decimal format used by DataDeal.
            if (label)
                label->setText(op::FormatNumber(static_cast<double>(end), op::Get(op::keys::DecimalSwitchJ)));
            // Reported once, when the count ends, with the resulting balance and not the change.
            if (money)
                BuryPoint60::Instance().get_Diamonds(end, levelIndex());
            else
                BuryPoint60::Instance().get_coins(end, levelIndex());
        });
    // The label's parent is scaled, so the whole balance box pulses along with the count.
    pulse(label->node()->parent(), timer);
}

// ---- order cards
void DiamondPanel60::fitContainer(eng::Node* container) {
    if (!container) return;
    // Four children with LevelCash at 1 give (4 - 1) * 300 + 100 = 1000. The width stays as it is.
    const float h = ContainerHeight(static_cast<int>(container->childCount()), op::Get(op::keys::LevelCash));
    container->setSizeDelta({container->sizeDelta().x, h});
}

void DiamondPanel60::OrderInit() {
    // The containers are sized even when there are no orders, since they hold the offer cards as
    // well.
    for (const auto& c : ordersPos) fitContainer(c.get());
    OrderManager60* om = OrderManager60::Instance;
    if (!om || !om->orderCount) return;
    const auto& items = om->orderCount->orderItems;
    // Cards from an earlier run are not removed, so a second call on the same panel would show
    // each order twice.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        // The theme's number is also its page index; an order with a theme outside the three pages
        // gets no card.
        const int type = static_cast<int>(items[static_cast<std::size_t>(i)].gameType);
        if (type >= 0 && type < kPages) CreateItem(type, i);
    }
}

void DiamondPanel60::CreateItem(int index, int orderIndex) {
    eng::Node* container = at(ordersPos, index);
    OrderManager60* om = OrderManager60::Instance;
    OrderItem60* item = om ? om->At(orderIndex) : nullptr;
    // Checked before anything is created, so a missing order leaves no blank card behind.
    if (!container || !orderPre || !item) return;
    eng::Node* card = eng::Instantiate(*orderPre, container);
    card->setActive(true);
    // Must follow the creation, so that the new card is included in the row count.
    fitContainer(container);
    // Puts each card above the earlier ones, so the last order in the list ends up on top.
    card->setAsFirstSibling();
    if (auto* entity = card->GetComponent<OrderEntity60>())
        entity->SetOrder(item->orderState, item->gameType, orderIndex, item->money);
}

// The back button lies under the tutorial's mask, yet the desktop's Escape presses it all the
// same: while the tutorial runs, only its own last step leaves the screen.
void DiamondPanel60::Close() {
    // If the template has no tutorial buttons, no handlers are registered and closing works even
    // on a first visit.
    if (!guideHandlers_.empty()) return;
    CloseAni();
}

void DiamondPanel60::CloseAni() {
    // A second press during the closing animation would otherwise run the end of it twice.
    if (closing_) return;
    closing_ = true;
    // Written before the animation, so the tutorial counts as seen as soon as closing begins.
    op::Set(op::keys::FirstGreenGift, 1);
    screens::SetActive(bgEffect.get(), false);
    screens::Click("click");
    // The buttons go dead now, not when the animation ends, so no tab or help press gets through
    // while the panel leaves.
    RemoveMonitor();
    guideHandlers_.clear();
    eng::Ref<DiamondPanel60> self(this);
    auto closed = [self] {
        PUIManager60* ui = PUIManager60::Instance;
        if (!ui) return;
        // On level 1 the guidance panel is opened before this one closes, so the guidance follows
        // without a gap.
        if (levelIndex() == 1) ui->OpenUI(PUITYPE60::GuidancePanel60);
        ui->CloseUI(PUITYPE60::DiamondPanel60);
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni2(node(), closed);
    else
        closed();
}
