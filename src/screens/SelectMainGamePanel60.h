#pragma once
// Game selection: the player picks up to three reward games from a row of game buttons; the
// picks, filled up and reordered, become the three reward themes (stored "GameIndex0".."2"),
// then the welcome gift opens on a first run. Nothing in the normal flow opens it; the developer
// panel does.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonHandlers.h"
#include "ui/PUIBase60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class SelectMainGamePanel60 : public PUIBase60 {
public:
    static void describe(eng::Fields<SelectMainGamePanel60>& f);

    // In each button child 0's child 1 is the pulsing hint icon, child 1 the selected mark.
    std::vector<eng::Ref<eng::Button>> gameTypeBtns;
    eng::Ref<eng::Button> submitBtn;
    eng::Ref<eng::Node> finger;

    std::vector<int> gameTypeIndex;
    int selectLimit = 3;
    std::vector<int> selectGames;
    int clickTimer = 0;

    // The three themes for the picks in selection order (1 to 3 of them): the picks, then the
    // smallest games 0..5 not yet taken, then the first two swapped.
    static std::array<int, 3> ThemesFor(const std::vector<int>& picks);

    void OnEnter() override;
    void OnExit() override;
    void AddMonitor() override;
    void RemoveMonitor() override;

    void SelectCurType(int index);
    void Submit();

    std::string typeName() const override { return "SelectMainGamePanel60"; }

private:
    void pulse(eng::Node* hint);
    void showFinger();
    void refreshSubmit();
    static eng::Node* hintOf(eng::Node* btn);
    static eng::Node* markOf(eng::Node* btn);

    ButtonHandlers handlers_;
    bool submitted_ = false;
};
