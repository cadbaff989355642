/*
 * Runs the rating prompt from star press to next level. DataDeal hides the buttons and empties the
 * stars, ClickStar then fills them and reveals either evaluateBtn or feedBookBtn, and those two as
 * well as Close lead into CloseAni. Delayed calls bring in the close button, so the player can
 * leave without rating. The flags m_isClick and closing_ decide what a late timer or a repeated
 * press may still do.
 */
#include "screens/FiveStarPanel60.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/LevelEndFlow.h"
#include "game/ScreenFlow.h"
#include "sdk/SDKManager.h"
#include "state/PrefKey.h"
#include "ui/PUIAni60.h"
#include "ui/PUIManager60.h"

void FiveStarPanel60::describe(eng::Fields<FiveStarPanel60>& f) {
    f.base<PUIBase60>();
    f.field("maskImg", &FiveStarPanel60::maskImg).required();
    f.field("closeBtn", &FiveStarPanel60::closeBtn).required();
    f.field("contentTra", &FiveStarPanel60::contentTra).required();
    f.field("evaluateBtn", &FiveStarPanel60::evaluateBtn).required();
    f.field("feedBookBtn", &FiveStarPanel60::feedBookBtn).required();
    f.field("stars", &FiveStarPanel60::stars).required();
    f.field("fingerRec", &FiveStarPanel60::fingerRec);
}

namespace {
// Gives null when the star itself is missing, so callers test the result before scaling it.
eng::Node* filled(const eng::Ref<eng::Button>& star) {
    eng::Node* n = screens::NodeOf(star);
    return n ? n->child(0) : nullptr;
}
}  // namespace

void FiveStarPanel60::OnEnter() {
    PUIBase60::OnEnter();
    DataDeal();
    OpenAni();
}

void FiveStarPanel60::OnExit() {
    RemoveMonitor();
    PUIBase60::OnExit();
}

void FiveStarPanel60::DataDeal() {
    // Counts this showing, whether or not a star is pressed later.
    op::Set(op::keys::ShowFiveStarTimer, op::Get(op::keys::ShowFiveStarTimer) + 1);
    screens::SetActive(screens::NodeOf(closeBtn), false);
    screens::SetActive(screens::NodeOf(evaluateBtn), false);
    screens::SetActive(screens::NodeOf(feedBookBtn), false);
    for (const auto& s : stars)
        if (eng::Node* f = filled(s)) f->setLocalScale({0, 0, 0});
    pointFinger();
    if (!m_wait) {
        m_wait = true;
        showCloseAfter(3.f, true);
    }
}

// The hand taps the fifth star until the player picks one.
void FiveStarPanel60::pointFinger() {
    eng::Node* finger = fingerRec.get();
    if (!finger) return;
    finger->setActive(true);
    // Loops of -1 run without end, so the tween lasts until ClickStar kills it.
    eng::tween::scale(finger, 0.85f, 0.45f).setEase(eng::Ease::InOutQuad).setLoops(-1, eng::LoopType::Yoyo);
}

// With unlessStarred set, a press made in the meantime cancels the effect, not the timer. A star
// pressed at 2 s makes the 3 s call do nothing, and the close button comes from the second timer
// at 3.5 s instead. With no press it appears at 3 s.
void FiveStarPanel60::showCloseAfter(float seconds, bool unlessStarred) {
    eng::Ref<FiveStarPanel60> self(this);
    eng::tween::delayedCall(
        seconds,
        [self, unlessStarred] {
            if (!self || self->closing_ || (unlessStarred && self->m_isClick)) return;
            screens::SetActive(screens::NodeOf(self->closeBtn), true);
        },
        eng::Ref<eng::Object>(this));
}

void FiveStarPanel60::OpenAni() {
    screens::AdaptToNotch({screens::NodeOf(closeBtn)});
    eng::Ref<FiveStarPanel60> self(this);
    PUIAni60::OpenPopup(maskImg.get(), screens::NodeOf(closeBtn), contentTra.get(), [self] {
        // A panel that is already closing must not get its listeners back from a late callback.
        if (self && !self->closing_) self->AddMonitor();
    });
}

void FiveStarPanel60::AddMonitor() {
    // A filled handler list doubles as the "already attached" flag, so a repeated call cannot make
    // one press act twice.
    if (!handlers_.empty()) return;
    handlers_.on(closeBtn, this, &FiveStarPanel60::Close);
    handlers_.on(evaluateBtn, this, &FiveStarPanel60::EvaluateUS);
    handlers_.on(feedBookBtn, this, &FiveStarPanel60::FeedBook);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // Copied into each handler; capturing the loop variable by reference would leave it
        // dangling after the loop.
        const int k = static_cast<int>(i);
        handlers_.on(stars[i], this, [k](FiveStarPanel60& p) { p.ClickStar(k); });
    }
}

void FiveStarPanel60::RemoveMonitor() {
    handlers_.clear();
}

// The first valid press is final. With five stars, index 2 fills stars 0 to 2 and shows
// feedBookBtn, while index 4 fills them all and shows evaluateBtn.
void FiveStarPanel60::ClickStar(int index) {
    if (m_isClick || index < 0 || index >= static_cast<int>(stars.size())) return;
    m_isClick = true;
    screens::Click();
    if (eng::Node* finger = fingerRec.get()) {
        eng::tween::kill(finger);
        finger->setActive(false);
    }
    for (int i = 0; i <= index; ++i)
        if (eng::Node* f = filled(stars[static_cast<std::size_t>(i)]))
            eng::tween::scale(f, 1.f, 0.3f).setEase(eng::Ease::OutBack);
    const bool five = index == static_cast<int>(stars.size()) - 1;
    screens::SetActive(screens::NodeOf(evaluateBtn), five);
    screens::SetActive(screens::NodeOf(feedBookBtn), !five);
    if (!m_click) {
        m_click = true;
        // Passes false because m_isClick is already true here; with true this timer would never
        // show the button.
        showCloseAfter(1.5f, false);
    }
}

void FiveStarPanel60::EvaluateUS() {
    screens::Click();
    op::Set(op::keys::IsScore, 1);
    SDKManager::Jump2GpMark();
    CloseAni();
}

void FiveStarPanel60::FeedBook() {
    screens::Click();
    op::Set(op::keys::IsScore, 1);
    SDKManager::Jump2Email("");
    CloseAni();
}

void FiveStarPanel60::Close() {
    screens::Click();
    CloseAni();
}

// Every way out: the prompt closes once and the next level starts once.
void FiveStarPanel60::CloseAni() {
    if (closing_) return;
    closing_ = true;
    RemoveMonitor();
    // The panel is closed before the level-end flow moves on, and LevelEndFacts() is read at that
    // moment, not when the button was pressed.
    auto done = [] {
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::FiveStarPanel60);
        screens::LevelEndStepDone(levelend::Step::FiveStar, screens::LevelEndFacts());
    };
    if (PUIAni60* ani = PUIAni60::Instance)
        ani->CloseAni1(maskImg.get(), screens::NodeOf(closeBtn), contentTra.get(), done, 0.3f, 0.4f);
    else
        done();
}
