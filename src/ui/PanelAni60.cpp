#include "ui/PanelAni60.h"

#include <memory>

#include "engine/core/Node.h"
#include "state/AdLevels.h"
#include "ui/PUIAni60.h"

using namespace panelani;

namespace {

constexpr float kMaskAlpha = 0.78f;
using NodeRef = eng::Ref<eng::Node>;
using Action = PanelAni60::Action;

void growBg(eng::Node* bg) {
    setScale(bg, 0.5f);
    scaleTo(bg, 1, 1.0f, eng::Ease::OutElastic);
}

// Calling an empty std::function throws, so optional actions go through this check.
void call(const Action& a) {
    if (a) a();
}

// The closing half shared by every close: mask out, buttons shrink, bg shrinks, then `done`.
void shrink(eng::Node* bg, eng::Node* mask, std::initializer_list<eng::Node*> buttons, Action done) {
    fade(mask, 0, 0.4f);
    for (eng::Node* b : buttons) scaleTo(b, 0, 0.3f, eng::kDefaultEase);
    NodeRef bgRef(bg);
    // Without a background there is no tween to wait for, so done runs at once.
    if (!bg) {
        call(done);
        return;
    }
    auto cb = std::make_shared<Action>(std::move(done));
    scaleTo(bg, 0.5f, 0.3f, eng::Ease::InBack).setEase(eng::Ease::InBack, 1.f).onComplete([bgRef, cb] {
        // The background is switched off before done runs; if its node is gone, done is still
        // called.
        if (bgRef) bgRef->setActive(false);
        call(*cb);
    });
}

}  // namespace

void PanelAni60::OpenAni1(eng::Node* bg, eng::Node* mask, eng::Node* closeBtn) {
    growBg(bg);
    if (closeBtn) setColor(closeBtn, {1, 1, 1, 0});
    setColor(mask, {0, 0, 0, 0});
    NodeRef close(closeBtn);
    fade(mask, kMaskAlpha, 0.5f).onComplete([close] {
        // The button, transparent until now, starts fading in only when the mask has finished, and
        // stops at the mask's alpha of 0.78.
        if (close) fade(close.get(), kMaskAlpha, 0.5f);
    });
}

void PanelAni60::CloseAni1(eng::Node* bg, eng::Node* mask, Action removeListener, Action aciton,
                           eng::Node* closeBtn) {
    call(removeListener);
    if (closeBtn) fade(closeBtn, 0, 0.3f);
    shrink(bg, mask, {}, std::move(aciton));
}

void PanelAni60::OpenAni2(eng::Node* bg, eng::Node* mask, eng::Node* roll, eng::Node* doubleBtn,
                          eng::Node* nothanksBtn) {
    growBg(bg);
    for (eng::Node* b : {roll, doubleBtn, nothanksBtn}) setScale(b, 0);
    setColor(mask, {0, 0, 0, 0});
    NodeRef r(roll), d(doubleBtn), n(nothanksBtn);
    fade(mask, kMaskAlpha, 0.5f).onComplete([r, d, n] {
        scaleTo(r.get(), 1, 0.5f, eng::Ease::OutElastic).onComplete([d, n] {
            scaleTo(d.get(), 1, 0.5f, eng::Ease::OutElastic).onComplete([n] {
                if (!op::state::adsOffered(PUIAni60::CurrentLevel()) || !n) return;
                scaleTo(n.get(), 1, 1.0f, eng::Ease::OutElastic).setDelay(1.0f);
            });
        });
    });
}

void PanelAni60::CloseAni2(eng::Node* bg, eng::Node* mask, eng::Node* roll, eng::Node* doubleBtn,
                           eng::Node* nothanksBtn, Action removeListener) {
    call(removeListener);
    // nullptr becomes an empty Action, which call skips, so the caller gets no signal at the end.
    shrink(bg, mask, {roll, doubleBtn, nothanksBtn}, nullptr);
}

void PanelAni60::OpenAni3(eng::Node* bg, eng::Node* mask, eng::Node* getBtn) {
    growBg(bg);
    setScale(getBtn, 0);
    setColor(mask, {0, 0, 0, 0});
    NodeRef g(getBtn);
    fade(mask, kMaskAlpha, 0.5f).onComplete([g] {
        if (g) scaleTo(g.get(), 1, 1.0f, eng::Ease::OutElastic);
    });
}

void PanelAni60::CloseAni3(eng::Node* bg, eng::Node* mask, eng::Node* doubleBtn, Action removeListener) {
    call(removeListener);
    shrink(bg, mask, {doubleBtn}, nullptr);
}
