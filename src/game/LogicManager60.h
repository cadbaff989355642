#pragma once
// Course dispatcher beside the game manager: opens the screens of a course or advances its
// data, and fills loading bars.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace eng {
class Node;
class Text;
template <class T>
class Fields;
}  // namespace eng

enum class GameCourse60 { Start = 0, Next = 1, Account = 2 };
enum class Interflow60 { None = 0, All = 1, Data = 2, Logic = 3 };

class LogicManager60 : public eng::Component {
public:
    static void describe(eng::Fields<LogicManager60>& f);
    static LogicManager60* Instance;

    void Awake() override;
    void OnDestroy() override;

    void LoadLogic();
    void StartLogic();
    void AccountLogic(Interflow60 flow);
    void NextLogic(Interflow60 flow);
    // Fills the bar from empty by sliding it from x = -width to 0 over `timer` seconds; the
    // text shows the percentage on every step.
    void MaskTypeProgressBar(eng::Node* progressBar, float timer, eng::Ease ease, eng::Text* text,
                             std::function<void()> _action);

    std::string typeName() const override { return "LogicManager60"; }
};
