/*
 * Declares stateless opening and closing animations that work only on the nodes passed in. The
 * closing ones take a removeListener action that runs before the first tween.
 */
#pragma once
// Panel animations chained through tween completions (no routine owner needed); the caller
// waits for nothing.

#include <functional>

namespace eng {
class Node;
}

class PanelAni60 {
public:
    using Action = std::function<void()>;
    static void OpenAni1(eng::Node* bg, eng::Node* mask, eng::Node* closeBtn);
    // aciton runs once the background has shrunk, or immediately when bg is null; closeBtn may be
    // null here and in OpenAni1.
    static void CloseAni1(eng::Node* bg, eng::Node* mask, Action removeListener, Action aciton,
                          eng::Node* closeBtn);
    static void OpenAni2(eng::Node* bg, eng::Node* mask, eng::Node* roll, eng::Node* doubleBtn,
                         eng::Node* nothanksBtn);
    static void CloseAni2(eng::Node* bg, eng::Node* mask, eng::Node* roll, eng::Node* doubleBtn,
                          eng::Node* nothanksBtn, Action removeListener);
    static void OpenAni3(eng::Node* bg, eng::Node* mask, eng::Node* getBtn);
    static void CloseAni3(eng::Node* bg, eng::Node* mask, eng::Node* doubleBtn, Action removeListener);
};
