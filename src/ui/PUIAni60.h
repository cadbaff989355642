#pragma once
// The shared opening and closing animations of pop-up panels: the screen behind dims under a
// mask, the content grows from half size with an elastic bounce, buttons appear one after
// another; closing reverses it. Every operation returns at once and runs its sequence as a
// routine of this component, waiting for tween completions, then calls the callback.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "ui/PUITYPE60.h"

namespace eng {
template <class T>
class Fields;
}

class PUIAni60 : public eng::Component {
public:
    using Action = std::function<void()>;
    static void describe(eng::Fields<PUIAni60>& f);
    static PUIAni60* Instance;
    // The level being played, which decides when "No, thanks" appears; the game manager installs
    // it. Unset, the animations treat the game as not started.
    static inline std::function<int()> currentLevel;
    static int CurrentLevel() { return currentLevel ? currentLevel() : 0; }

    // The usual close of a pop-up: mask, close button and content animate out (CloseAni1, 0.3 s
    // and 0.4 s), their tweens are killed and the panel manager closes `kind`; at once when there
    // is no animator.
    static void ClosePopup(PUITYPE60 kind, eng::Node* mask, eng::Node* closeBtn, eng::Node* content);
    // Its opening: OpenAni1, then `opened` (at once when there is no animator).
    static void OpenPopup(eng::Node* mask, eng::Node* closeBtn, eng::Node* content, Action opened);

    void Awake() override;
    void OnDestroy() override;

    // Without a close button the callback is never called.
    void OpenAni1(eng::Node* _mask, eng::Node* _close, eng::Node* _content, Action _action);
    void CloseAni1(eng::Node* _mask, eng::Node* _close, eng::Node* _content, Action _action,
                   float _timer1 = 0.3f, float _timer2 = 0.4f);
    void OpenAni2(eng::Node* _content, Action _action);
    // `canvasGroup`: a node with a CanvasGroup.
    void CloseAni2(eng::Node* canvasGroup, Action _action);
    void OpenAni3(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                  eng::Node* nothanksBtn, Action _action);
    void OpenAni3_2(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                    eng::Node* nothanksBtn, eng::Node* claimBtn, Action _action);
    void CloseAni3(eng::Node* _content, eng::Node* _mask, eng::Node* roll, eng::Node* doubleBtn,
                   eng::Node* nothanksBtn, Action _action);
    void OpenAni4(eng::Node* _content, eng::Node* _mask, eng::Node* getBtn, Action _action);
    void CloseAni4(eng::Node* _content, eng::Node* _mask, eng::Node* doubleBtn, Action _action);
    void OpenAni5(eng::Node* _mask, eng::Node* _content, Action _action);
    void OpenAni6(eng::Node* _mask, Action _action);

    std::string typeName() const override { return "PUIAni60"; }
};

// Tween helpers shared by the panel animations.
namespace panelani {
// Sets the colour of the node's graphic (image or text).
void setColor(eng::Node* n, eng::Color c);
// Alpha tween of the node's graphic, or of its canvas group when it has one; an inert tween
// when it has neither.
eng::Tween fade(eng::Node* n, float alpha, float duration);
eng::Tween scaleTo(eng::Node* n, float s, float duration, eng::Ease ease);
void setScale(eng::Node* n, float s);
}  // namespace panelani
