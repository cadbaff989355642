#include "ui/PUIAni60.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "state/AdLevels.h"
#include "ui/PUIManager60.h"

PUIAni60* PUIAni60::Instance = nullptr;

namespace panelani {

// A null node or one without a Graphic is left alone, so callers can pass optional nodes.
void setColor(eng::Node* n, eng::Color c) {
    if (!n) return;
    if (auto* g = n->GetComponent<eng::Graphic>()) g->color = c;
}

// A canvas group takes precedence over a graphic. The accessors hold a Ref and test it on each
// step, because the tween goes on after this call returns. For a graphic only alpha changes, so
// the colour set beforehand stays.
eng::Tween fade(eng::Node* n, float alpha, float duration) {
    if (!n) return {};
    if (auto* cg = n->GetComponent<eng::CanvasGroup>()) {
        eng::Ref<eng::CanvasGroup> r(cg);
        return eng::tween::to([r] { return r ? r->alpha : 0.f; },
                              [r](float a) {
                                  if (r) r->alpha = a;
                              },
                              alpha, duration, eng::Ref<eng::Object>(cg));
    }
    if (auto* g = n->GetComponent<eng::Graphic>()) {
        eng::Ref<eng::Graphic> r(g);
        return eng::tween::to([r] { return r ? r->color.a : 0.f; },
                              [r](float a) {
                                  if (r) r->color.a = a;
                              },
                              alpha, duration, eng::Ref<eng::Object>(g));
    }
    return {};
}

eng::Tween scaleTo(eng::Node* n, float s, float duration, eng::Ease ease) {
    if (!n) return {};
    eng::Tween t = eng::tween::scale(n, s, duration);
    t.setEase(ease);
    return t;
}

// Takes effect at once; the sequences use it to set the size a later scaleTo grows from.
void setScale(eng::Node* n, float s) {
    if (n) n->setLocalScale({s, s, s});
}

}  // namespace panelani

using namespace panelani;

namespace {

using Action = PUIAni60::Action;
using NodeRef = eng::Ref<eng::Node>;
constexpr float kMaskAlpha = 0.87f;
const eng::Color kClear{0, 0, 0, 0};
// White rather than black, so that the close button's image is not darkened as its alpha rises.
const eng::Color kClearWhite{1, 1, 1, 0};

// Calling an empty std::function throws, so a missing callback is skipped.
void call(const Action& a) {
    if (a) a();
}

// The parameters are taken by value because the coroutine's frame must own them across its waits.
// The content's one-second growth is not awaited; the mask and button fades take 0.5 s each, so
// the callback comes after about 1 s, as the growth ends.
eng::Routine open1(NodeRef mask, NodeRef close, NodeRef content, Action action) {
    setScale(content.get(), 0.5f);
    if (close) setColor(close.get(), kClearWhite);
    setColor(mask.get(), kClear);
    scaleTo(content.get(), 1, 1.0f, eng::Ease::OutElastic);
    co_await fade(mask.get(), kMaskAlpha, 0.5f);
    if (!close) co_return;  // no close button: no callback
    co_await fade(close.get(), 1, 0.5f);
    call(action);
}

// t1 times the button and content, t2 the mask. Only the content is awaited: with 0.3 and 0.4 the
// callback runs while the mask still has about 0.1 s to fade. Without content nothing is awaited
// before the callback.
eng::Routine close1(NodeRef mask, NodeRef close, NodeRef content, Action action, float t1, float t2) {
    if (close) {
        fade(close.get(), 0, t1);
        eng::tween::kill(close.get());  // press pulses on the button itself
    }
    fade(mask.get(), 0, t2);
    if (content) {
        eng::Tween t = scaleTo(content.get(), 0.5f, t1, eng::Ease::InBack);
        t.setEase(eng::Ease::InBack, 1.f);
        co_await t;
    }
    // Tested again, since the Ref may have emptied during the wait. The content keeps its half
    // scale, and none of the opening sequences here activates it again.
    if (content) content->setActive(false);
    call(action);
}

eng::Routine open2(NodeRef content, Action action) {
    setScale(content.get(), 0.7f);
    co_await scaleTo(content.get(), 1, 0.5f, eng::Ease::OutBounce);
    call(action);
}

// Only fades: the group is not deactivated, so the callback has to do any further closing.
eng::Routine close2(NodeRef group, Action action) {
    eng::Tween t = fade(group.get(), 0, 0.5f);
    t.setEase(eng::Ease::OutCubic);
    co_await t;
    call(action);
}

eng::Routine open3(NodeRef content, NodeRef mask, NodeRef roll, NodeRef dbl, NodeRef nothanks, NodeRef claim,
                   Action action) {
    setScale(content.get(), 0.5f);
    scaleTo(content.get(), 1, 1.0f, eng::Ease::OutElastic);
    setScale(roll.get(), 0);
    setScale(dbl.get(), 0);
    setScale(nothanks.get(), 0);
    setColor(mask.get(), kClear);
    co_await fade(mask.get(), kMaskAlpha, 0.5f);
    co_await scaleTo(roll.get(), 1, 0.5f, eng::Ease::OutElastic);
    if (claim) {
        // Second layout: the claim button instead of double and no-thanks.
        co_await scaleTo(claim.get(), 1, 0.5f, eng::Ease::OutElastic);
        call(action);
        co_return;
    }
    co_await scaleTo(dbl.get(), 1, 0.5f, eng::Ease::OutElastic);
    call(action);
    if (!op::state::adsOffered(PUIAni60::CurrentLevel())) co_return;
    co_await eng::wait(1.0);
    scaleTo(nothanks.get(), 1, 1.0f, eng::Ease::OutElastic);
}

// Serves both CloseAni3 and CloseAni4, which differ only in the button list. Null buttons are
// skipped by scaleTo. The callback follows the content's 0.3 s, before the mask's 0.4 s are over.
eng::Routine close3(NodeRef content, NodeRef mask, std::vector<NodeRef> buttons, Action action) {
    fade(mask.get(), 0, 0.4f);
    for (auto& b : buttons) scaleTo(b.get(), 0, 0.3f, eng::kDefaultEase);
    co_await scaleTo(content.get(), 0.5f, 0.3f, eng::Ease::InBack);
    if (content) content->setActive(false);
    call(action);
}

// The callback waits for the whole growth of the button: 0.5 s for the mask plus 1 s.
eng::Routine open4(NodeRef content, NodeRef mask, NodeRef get, Action action) {
    setScale(content.get(), 0.5f);
    scaleTo(content.get(), 1, 1.0f, eng::Ease::OutElastic);
    setScale(get.get(), 0);
    setColor(mask.get(), kClear);
    co_await fade(mask.get(), kMaskAlpha, 0.5f);
    co_await scaleTo(get.get(), 1, 1.0f, eng::Ease::OutElastic);
    call(action);
}

// The content grows from whatever scale it has, as none is set here. The callback follows the mask
// after 0.5 s, halfway through that growth. OpenAni6 passes no content.
eng::Routine open5(NodeRef mask, NodeRef content, Action action) {
    setColor(mask.get(), kClear);
    if (content) scaleTo(content.get(), 1, 1.0f, eng::Ease::OutElastic);
    co_await fade(mask.get(), kMaskAlpha, 0.5f);
    call(action);
}

}  // namespace

void PUIAni60::describe(eng::Fields<PUIAni60>& f) {
    (void)f;
}

// The latest component to wake becomes Instance, and its node survives scene loads.
void PUIAni60::Awake() {
    Instance = this;
    eng::DontDestroyOnLoad(node());
}

void PUIAni60::OnDestroy() {
    // The test keeps an older component's destruction from clearing a newer Instance.
    if (Instance == this) Instance = nullptr;
}

void PUIAni60::OpenAni1(eng::Node* _mask, eng::Node* _close, eng::Node* _content, Action _action) {
    startRoutine(open1(_mask, _close, _content, std::move(_action)));
}
void PUIAni60::CloseAni1(eng::Node* _mask, eng::Node* _close, eng::Node* _content, Action _action,
                         float _timer1, float _timer2) {
    startRoutine(close1(_mask, _close, _content, std::move(_action), _timer1, _timer2));
}
void PUIAni60::OpenAni2(eng::Node* _content, Action _action) {
    startRoutine(open2(_content, std::move(_action)));
}
void PUIAni60::CloseAni2(eng::Node* canvasGroup, Action _action) {
    startRoutine(close2(canvasGroup, std::move(_action)));
}
void PUIAni60::OpenAni3(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                        eng::Node* nothanksBtn, Action _action) {
    startRoutine(open3(_content, _mask, roll, doubleBtn, nothanksBtn, nullptr, std::move(_action)));
}
void PUIAni60::OpenAni3_2(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                          eng::Node* nothanksBtn, eng::Node* claimBtn, Action _action) {
    startRoutine(open3(_content, _mask, roll, doubleBtn, nothanksBtn, claimBtn, std::move(_action)));
}
void PUIAni60::CloseAni3(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                         eng::Node* nothanksBtn, Action _action) {
    startRoutine(close3(_content, _mask, {roll, doubleBtn, nothanksBtn}, std::move(_action)));
}
void PUIAni60::OpenAni4(eng::Node* _content, eng::Node* _mask, eng::Node* getBtn, Action _action) {
    startRoutine(open4(_content, _mask, getBtn, std::move(_action)));
}
void PUIAni60::CloseAni4(eng::Node* _content, eng::Node* _mask, eng::Node* doubleBtn, Action _action) {
    startRoutine(close3(_content, _mask, {doubleBtn}, std::move(_action)));
}
void PUIAni60::OpenAni5(eng::Node* _mask, eng::Node* _content, Action _action) {
    startRoutine(open5(_mask, _content, std::move(_action)));
}
void PUIAni60::OpenAni6(eng::Node* _mask, Action _action) {
    startRoutine(open5(_mask, nullptr, std::move(_action)));
}

// The callback holds Refs because it usually runs after this function has returned. The mask's
// fade outlasts the content's shrink by 0.1 s, so tweens are killed before the manager closes the
// panel. The manager is looked up only then.
void PUIAni60::ClosePopup(PUITYPE60 kind, eng::Node* mask, eng::Node* closeBtn, eng::Node* content) {
    eng::Ref<eng::Node> m(mask), c(content), b(closeBtn);
    auto done = [m, c, b, kind] {
        for (const auto& n : {m, b, c})
            if (n) eng::tween::kill(n.get());
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(kind);
    };
    if (Instance)
        Instance->CloseAni1(mask, closeBtn, content, done, 0.3f, 0.4f);
    else
        done();
}

// With an animator, a null closeBtn means `opened` is not run; without one it runs before this
// returns, whatever the nodes are.
void PUIAni60::OpenPopup(eng::Node* mask, eng::Node* closeBtn, eng::Node* content, Action opened) {
    if (Instance)
        Instance->OpenAni1(mask, closeBtn, content, std::move(opened));
    else if (opened)
        opened();
}
