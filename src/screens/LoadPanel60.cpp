#include "screens/LoadPanel60.h"

#include <array>

#include "common/localization/Localization.h"
#include "economy/CashOutState.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/AdaptiveScreen60.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "orders/OrderManager60.h"
#include "sdk/BuryPoint60.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIManager60.h"

void LoadPanel60::describe(eng::Fields<LoadPanel60>& f) {
    f.base<PUIBase60>();
    f.field("progressBar", &LoadPanel60::progressBar).required();
    f.field("progressText", &LoadPanel60::progressText);
    f.field("barPeak", &LoadPanel60::barPeak);
    f.field("agreementBtn", &LoadPanel60::agreementBtn).required();
    f.field("firstAgreement", &LoadPanel60::firstAgreement).required();
    f.field("afterAgreement", &LoadPanel60::afterAgreement).required();
    f.field("firstObj", &LoadPanel60::firstObj);
}

// Takes the first row whose code equals the language exactly. "vi" gives 18 on the first run and
// 30 later; a code without a row gives 0, which DataDeal takes as leave the size alone.
int LoadPanel60::ConsentFontSize(std::string_view language, bool firstRun) {
    struct Row {
        std::string_view code;
        int first, returning;
    };
    static constexpr std::array<Row, 15> rows{{{"vi", 18, 30},
                                               {"en", 23, 23},
                                               {"in", 18, 27},
                                               {"th", 27, 30},
                                               {"ko", 20, 25},
                                               {"es", 17, 17},
                                               {"tr", 21, 25},
                                               {"ru", 19, 20},
                                               {"ms", 20, 27},
                                               {"fr", 24, 23},
                                               {"de", 21, 24},
                                               {"ar", 23, 27},
                                               {"pt", 16, 16},
                                               {"ja", 35, 35},
                                               {"fil", 20, 24}}};
    for (const Row& r : rows)
        if (r.code == language) return firstRun ? r.first : r.returning;
    return 0;
}

void LoadPanel60::OnEnter() {
    PUIBase60::OnEnter();
    OpenAni();
    DataDeal();
}

void LoadPanel60::OpenAni() {
    if (auto* a = AdaptiveScreen60::Instance) a->AdaptiveBangScreen();
    // Attached at once, with no animation to wait for, so LoadingComplete finds listeners to
    // remove however early it comes.
    AddMonitor();
}

void LoadPanel60::AddMonitor() {
    if (monitored_) return;
    monitored_ = true;
    eng::Ref<LoadPanel60> self(this);
    if (agreementBtn)
        agreementId_ = agreementBtn->onClick.AddListener([self] {
            if (self) self->Agreement();
        });
    // Both groups are bound although DataDeal shows just one of them. The label is child 1 in the
    // first-run group and child 0 in the returning one; a missing group, child or Text is skipped
    // and its id stays 0.
    auto bindLink = [&](eng::Node* group, std::size_t childIndex,
                        eng::UIEvent<const eng::LinkInfo&>::Id& id) {
        eng::Node* label = group ? group->child(childIndex) : nullptr;
        if (auto* t = label ? label->GetComponent<eng::Text>() : nullptr)
            id = t->onLinkClick.AddListener([self](const eng::LinkInfo& l) {
                if (self) self->OnClickHy(l);
            });
    };
    bindLink(firstAgreement.get(), 1, firstLinkId_);
    bindLink(afterAgreement.get(), 0, afterLinkId_);
}

void LoadPanel60::RemoveMonitor() {
    if (!monitored_) return;
    monitored_ = false;
    if (agreementBtn) agreementBtn->onClick.RemoveListener(agreementId_);
    // Finds the labels again by child index instead of keeping them, so the order of children must
    // not change between AddMonitor and this call.
    auto unbind = [](eng::Node* group, std::size_t childIndex, eng::UIEvent<const eng::LinkInfo&>::Id id) {
        eng::Node* label = group ? group->child(childIndex) : nullptr;
        if (auto* t = label ? label->GetComponent<eng::Text>() : nullptr) t->onLinkClick.RemoveListener(id);
    };
    unbind(firstAgreement.get(), 1, firstLinkId_);
    unbind(afterAgreement.get(), 0, afterLinkId_);
}

void LoadPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

// Uses the same key as DataDeal's firstRun, so the label that gets the text is in the group that
// is made visible. The result can be null.
eng::Text* LoadPanel60::ConsentLabel() const {
    const bool returning = op::Get(op::keys::AlreadyAgreement) != 0;
    eng::Node* group = returning ? afterAgreement.get() : firstAgreement.get();
    eng::Node* label = group ? group->child(returning ? 0 : 1) : nullptr;
    return label ? label->GetComponent<eng::Text>() : nullptr;
}

void LoadPanel60::DataDeal() {
    eng::EventSystem::current().multiTouchEnabled = false;
    BuryPoint60::Instance().s_load();
    // Zero means the tick is showing. Each entry resets the key and shows the tick, so a tick
    // removed during an earlier start does not carry over.
    op::Set(op::keys::Agreement, 0);
    if (agreementBtn && agreementBtn->node()->child(0)) agreementBtn->node()->child(0)->setActive(true);

    const bool firstRun = op::Get(op::keys::AlreadyAgreement) == 0;
    if (eng::Text* label = ConsentLabel()) {
        label->richText = true;
        label->setText(screens::Localized("同意隐私协议和使用条款"));
        if (int size = ConsentFontSize(Localization::curLanguage, firstRun); size > 0)
            label->fontSize = static_cast<float>(size);
    }
    if (firstAgreement) firstAgreement->setActive(firstRun);
    if (firstObj) firstObj->setActive(firstRun);
    if (afterAgreement) afterAgreement->setActive(!firstRun);

    if (progressBar) {
        eng::Vec3 p = progressBar->localPosition();
        // Moves the fill left by its own width: a bar 600 wide starts at x = -600.
        p.x = -progressBar->width();
        progressBar->setLocalPosition(p);
    }
    if (progressText) progressText->setText("0%");

    eng::Ref<LoadPanel60> self(this);
    // The callback may arrive after the screen is gone, hence the check of self before
    // LoadingComplete.
    SDKManager::OnGameEnter(
        progressBar.get(),
        [self] {
            if (self) self->LoadingComplete();
        },
        progressText.get(), barPeak.get());
}

// The key holds the opposite of the tick: 0 with the tick visible, 1 with it hidden. Both are
// changed together, since LoadingComplete looks only at the key.
void LoadPanel60::Agreement() {
    eng::Node* tick = agreementBtn ? agreementBtn->node()->child(0) : nullptr;
    if (op::Get(op::keys::Agreement) != 0) {
        if (tick) tick->setActive(true);
        op::Set(op::keys::Agreement, 0);
    } else {
        if (tick) tick->setActive(false);
        op::Set(op::keys::Agreement, 1);
    }
}

void LoadPanel60::LoadingComplete() {
    // Without a GameManager60 the orders are updated for level 1.
    const int level = GameManager60::Instance ? GameManager60::Instance->levelIndex : 1;
    if (OrderManager60::Instance) OrderManager60::Instance->UpData(level);
    // The blackboard carries the mode the switch-over just fixed for this run.
    if (GameManager60::Instance) GameManager60::Instance->cashOutMode = CashOutState::mode;
    if (screens::CurrencyOn()) BuryPoint60::Instance().FunnelFlow(2);
    // Non-zero means the tick was removed, so consent is asked for again. This path keeps the
    // listeners on; OnExit takes them off later.
    if (op::Get(op::keys::Agreement) != 0) {
        if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(PUITYPE60::AgreementPanel60);
        return;
    }
    // Stops the tick box and links before play begins. The second call from OnExit then does
    // nothing, because monitored_ is already false.
    RemoveMonitor();
    screens::EnterPlay(true);
}

void LoadPanel60::OnClickHy(const eng::LinkInfo& node) {
    screens::OnConsentLink(node);
}
