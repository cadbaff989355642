#include "app/DesktopKeys.h"

#include "board/BlockInfo60.h"
#include "board/KeyPath60.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Navigation.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/GameManager60.h"
#include "ui/PUIBase60.h"
#include "ui/PUIManager60.h"
#include "ui/PanelFocus60.h"

namespace {

using eng::NavAction;
using eng::Navigation;

// Presses the button held by `field` of the panel's component, when it can be pressed now.
bool pressField(PUIBase60& panel, const char* field) {
    eng::Node* n = eng::ComponentRegistry::fieldNode(*panel.node(), field);
    if (!n || !n->activeInHierarchy()) return false;
    auto* b = n->GetComponent<eng::Button>();
    if (!b || !b->IsInteractable()) return false;
    b->Press();
    return true;
}

PUIBase60* openPanel(PUITYPE60 kind) {
    PUIManager60* ui = PUIManager60::Instance;
    if (!ui) return nullptr;
    for (int layer = 0; layer < kPUILEVELTYPE60Count; ++layer)
        for (PUIBase60* p : ui->Visible(static_cast<PUILEVELTYPE60>(layer)))
            if (p && p->UIType == kind) return p;
    return nullptr;
}

// The board and its title bar are on top: no pop-up over them.
bool isBoard(const PUIBase60* top) {
    return top && (top->UIType == PUITYPE60::GamePanel60 || top->UIType == PUITYPE60::TitlePanel60);
}

void back(PUIBase60* top) {
    if (!top) return;
    if (!isBoard(top)) {
        // A screen without a close button (the settlement, say) answers only its own buttons;
        // the skin claim dialog backs out through its "no, thanks".
        pressField(*top, top->UIType == PUITYPE60::InquriyGetSkinPanel60 ? "cancelBtn" : "closeBtn");
        return;
    }
    if (PUIBase60* title = openPanel(PUITYPE60::TitlePanel60)) pressField(*title, "settingBtn");
}

void takeBackLastStep() {
    GameManager60* gm = GameManager60::Instance;
    if (!gm || !gm->isStart || gm->selectBlock.size() < 2) return;
    if (BlockInfo60* previous = gm->selectBlock[gm->selectBlock.size() - 2].get()) previous->ReturnBlock();
}

void boardKeys() {
    using op::level::Dir;
    constexpr struct {
        NavAction action;
        Dir dir;
    } kArrows[] = {{NavAction::Up, Dir::Up},
                   {NavAction::Down, Dir::Down},
                   {NavAction::Left, Dir::Left},
                   {NavAction::Right, Dir::Right}};
    for (const auto& a : kArrows)
        if (Navigation::pressed(a.action)) keypath::Step(a.dir);
    if (eng::Keyboard::GetKeyDown(eng::KeyCode::Backspace) && !Navigation::textEditing()) takeBackLastStep();
}

}  // namespace

void HandleDesktopKeys() {
    PUIBase60* top = focus::KeyPanel();
    const bool board = !top || isBoard(top);
    auto& focus = focus::PanelFocus60::Instance();
    // The focus acts first: a Confirm that closes the pop-up must not reach what lies below.
    if (board)
        focus.Update(openPanel(PUITYPE60::TitlePanel60), focus::PanelFocus60::Scope::Bar);
    else
        focus.Update(top);
    if (board) boardKeys();
    if (Navigation::pressed(NavAction::Back)) back(top);
}

void InstallDesktopKeys(eng::Engine& engine) {
    engine.addHook(eng::Phase::Update, [] { HandleDesktopKeys(); });
}
