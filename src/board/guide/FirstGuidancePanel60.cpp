#include "board/guide/FirstGuidancePanel60.h"

#include <vector>

#include "board/guide/GuidancePanel60.h"
#include "common/NumberFormat.h"
#include "economy/Data60.h"
#include "economy/Wallet.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Random.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "game/data/DataManager60.h"
#include "sdk/BuryPoint60.h"
#include "state/PrefKey.h"
#include "ui/Accessibility60.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void FirstGuidancePanel60::describe(eng::Fields<FirstGuidancePanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &FirstGuidancePanel60::maskImg).required();
    f.field("closeBtn", &FirstGuidancePanel60::closeBtn).required();
    f.field("contentTra", &FirstGuidancePanel60::contentTra).required();
    f.field("diamondText", &FirstGuidancePanel60::diamondText).required();
    f.field("flyMoney", &FirstGuidancePanel60::flyMoney).required();
    f.field("rotateLight", &FirstGuidancePanel60::rotateLight);
    f.field("saveFailed", &FirstGuidancePanel60::saveFailed);
}

// Both the label and the payment use this value, so the amount shown is the amount stored. An
// initial setting of 9500 gives 9000.
float FirstGuidancePanel60::StartingBalance() {
    const float initial =
        Data60::Instance ? Data60::Instance->m_diamondInitial : Data60::kDefaultDiamondInitial;
    return initial - 500.f;
}

bool FirstGuidancePanel60::MaskLeadsOn() {
    return PUIManager60::CanOpen(PUITYPE60::DiamondPanel60);
}

void FirstGuidancePanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
    DataDeal();
}

void FirstGuidancePanel60::OnExit() {
    RemoveMonitor();
    // Runs before the base exit, while the counter can still be moved out from under this panel.
    returnMoneyCounter();
    PUIBase60::OnExit();
}

void FirstGuidancePanel60::DataDeal() {
    screens::Click("diamond_show");
    if (eng::Text* t = screens::LabelOf(diamondText.get()))
        t->setText("+" + op::FormatNumber(static_cast<double>(StartingBalance()), "0.##"));
    a11y::SpinRays(rotateLight.get(), 5.f);
}

void FirstGuidancePanel60::OpenAni() {
    eng::Node* close = closeBtn ? closeBtn->node() : nullptr;
    if (auto* a = AdaptiveScreen60::Instance) {
        // Emptied first, so that nodes an earlier screen registered are not adjusted along with
        // this close button.
        a->adaptiveTras.clear();
        if (close) a->adaptiveTras.push_back(eng::Ref<eng::Node>(close));
        a->AdaptiveBangScreen();
    }
    // The opening fades in the button's picture; its caption comes with it instead of floating
    // alone over the card before the button appears.
    if (eng::Text* caption = close ? screens::LabelOf(close->child(0)) : nullptr) {
        eng::Color c = caption->color;
        c.a = 0;
        caption->color = c;
        // Starts from the alpha of 0 set above, waits 0.5 s and fades for 0.5 s, so the caption is
        // fully visible after 1 s.
        panelani::fade(caption->node(), 1, 0.5f).setDelay(0.5f);
    }
    eng::Ref<FirstGuidancePanel60> self(this);
    // Handed to the opening animation, or called at once when there is none, so the button gets
    // connected either way. The Ref check covers a panel that is gone by the time it runs.
    auto monitor = [self] {
        if (self) self->AddMonitor();
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->OpenAni1(maskImg.get(), close, contentTra.get(), monitor);
    else
        monitor();
}

void FirstGuidancePanel60::AddMonitor() {
    if (handlers_.empty()) handlers_.on(closeBtn, this, &FirstGuidancePanel60::Close);
}

void FirstGuidancePanel60::RemoveMonitor() {
    handlers_.clear();
}

void FirstGuidancePanel60::Close() {
    // The gift is paid once, however often the button is pressed before the screen is gone.
    if (claimed_) return;
    // Shown as taken only once it is on disk: a failed save keeps the screen, says why, and the
    // next press tries again.
    const bool saved = Wallet::PayWelcomeGift(StartingBalance());  // replaces whatever was there
    screens::SetActive(saveFailed.get(), !saved);
    if (!saved) return;
    claimed_ = true;
    RemoveMonitor();
    startRoutine(CloseRoutine());
}

eng::Routine FirstGuidancePanel60::CloseRoutine() {
    screens::Click("claim");
    BuryPoint60::Instance().get_NewbieGift();
    const float start = StartingBalance();

    // The money counter shows above this screen's mask while the coins land on it.
    GameManager60* gm = GameManager60::Instance;
    eng::Node* target = gm ? gm->targetMoney.get() : nullptr;
    eng::Node* counter = target ? target->parent() : nullptr;
    if (counter && counter->parent()) {
        moneyCounter_ = eng::Ref<eng::Node>(counter);
        moneyHome_ = eng::Ref<eng::Node>(counter->parent());
        moneyIndex_ = counter->siblingIndex();
        counter->setParent(node(), true);
    }

    std::vector<eng::Ref<eng::Node>> coins;
    if (flyMoney) {
        eng::Node* group = eng::Instantiate(*flyMoney, node());
        group->setLocalPosition({0, 0, 0});
        group->setActive(true);
        for (std::size_t i = 0; i < group->childCount(); ++i) {
            eng::Node* c = group->child(i);
            const int x = eng::Random::range(-100, 100), y = eng::Random::range(-100, 100);
            c->setLocalPosition({static_cast<float>(x), static_cast<float>(y), 0});
            coins.emplace_back(c);
        }
    }

    auto arrive = [start] {
        if (GameManager60::Instance)
            GameManager60::Instance->FlyToTitle(FlyObj::Money, start, nullptr, 0.4f, 0.1f, false);
    };
    // The coins land on the counter's fly target (its icon), or on the counter itself.
    co_await screens::FlyCoins(std::move(coins), eng::Ref<eng::Node>(target ? target : counter), arrive);
    co_await eng::wait(0.4);

    auto closed = [] {
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::FirstGuidancePanel60);
        BuryPoint60::Instance().diamond_GuideEnter(1, "Enter");
        AfterGift();
    };
    if (PUIAni60::Instance)
        PUIAni60::Instance->CloseAni1(maskImg.get(), closeBtn ? closeBtn->node() : nullptr, contentTra.get(),
                                      closed, 0.3f, 0.4f);
    else
        closed();
}

void FirstGuidancePanel60::AfterGift() {
    GameManager60* gm = GameManager60::Instance;
    // Three outcomes follow. A first gift with a balance screen to open turns the mask and finger
    // on and leaves the key at 0. A first gift without one sets the key to 1 and ends the guidance
    // here. With the key already set, the mask and finger are switched off and nothing else
    // happens.
    const bool first = op::Get(op::keys::FirstGreenGift) == 0;
    const bool mask = first && MaskLeadsOn();
    if (gm) {
        screens::SetActive(gm->firstMask.get(), mask);
        screens::SetActive(gm->firstFinger.get(), mask);
    }
    if (mask || !first) return;
    // No balance screen to lead to: end the first-run guidance as that screen's close would.
    op::Set(op::keys::FirstGreenGift, 1);
    if (DataManager60::Instance) DataManager60::Instance->Music();
    if (gm && gm->levelIndex == 1 && PUIManager60::Instance)
        PUIManager60::Instance->OpenUI(PUITYPE60::GuidancePanel60);
}

// The title bar takes its counter back when the count-up ends; a screen closed before that
// must not take the counter down with it.
void FirstGuidancePanel60::returnMoneyCounter() {
    eng::Node* counter = moneyCounter_.get();
    eng::Node* home = moneyHome_.get();
    // Does nothing if the counter was not borrowed, if either node is gone, or if the counter has
    // already left this panel, so a counter that is back home is not moved twice.
    if (!counter || !home || !counter->isChildOf(node())) return;
    counter->setParent(home, true);
    // Must follow setParent, since the saved index counts among the children of the old parent.
    counter->setSiblingIndex(moneyIndex_);
}
