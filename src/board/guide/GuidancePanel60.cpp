#include "board/guide/GuidancePanel60.h"

#include "engine/render/Sprite.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "game/GameManager60.h"
#include "game/ScreenFlow.h"
#include "sdk/BuryPoint60.h"
#include "ui/PUIManager60.h"

void GuidancePanel60::describe(eng::Fields<GuidancePanel60>& f) {
    f.base<PUIBase60>();
    f.field("finger", &GuidancePanel60::finger).required();
    f.field("firstText", &GuidancePanel60::firstText);
    f.field("secondText", &GuidancePanel60::secondText);
    f.field("singleTime", &GuidancePanel60::singleTime);
}

namespace {
bool onStartView() {
    const GameManager60* gm = GameManager60::Instance;
    return gm && gm->panelType == PanelType::Start;
}
bool onLevel(int level) {
    const GameManager60* gm = GameManager60::Instance;
    return gm && gm->levelIndex == level;
}
}  // namespace

void GuidancePanel60::OnEnter() {
    PUIBase60::OnEnter();
    // Nothing shows until a trace starts: on other levels the screen stays an empty overlay.
    screens::SetActive(finger.get(), false);
    screens::SetActive(firstText.get(), false);
    screens::SetActive(secondText.get(), false);
    const GameManager60* gm = GameManager60::Instance;
    if (!gm || gm->levelIndex != 1) return;
    BuryPoint60::Instance().s_Introduction(1, "FirstLevel");
    startRoutine(Trace());
}

eng::Routine GuidancePanel60::Trace() {
    if (!onStartView()) co_return;
    co_await eng::wait(singleTime);
    if (finger) {
        finger->setActive(true);
        screens::SetActive(finger->child(0), true);
        screens::SetActive(finger->child(1), false);
    }
    screens::SetActive(firstText.get(), true);
    do {
        co_await TraceOnce();
        co_await eng::wait(singleTime);
    } while (onStartView() && onLevel(1));
    // Another level came without a touch (the developer panel jumps levels): the guide belongs
    // to level 1 only and goes with it.
    if (!onLevel(1)) {
        screens::SetActive(finger.get(), false);
        screens::SetActive(firstText.get(), false);
        if (PUIManager60::Instance) PUIManager60::Instance->CloseUI(PUITYPE60::GuidancePanel60);
    }
}

eng::Routine GuidancePanel60::TraceOnce() {
    const GameManager60* gm = GameManager60::Instance;
    eng::Node* board = gm ? gm->blockParent.get() : nullptr;
    if (!finger || !board || board->childCount() == 0) {
        co_await eng::wait(singleTime);  // nothing to trace yet; look again after a step
        co_return;
    }
    // A tween left over from the previous pass would keep pulling the finger away from the start
    // block.
    eng::tween::kill(finger.get());
    finger->setPosition(board->child(0)->position());
    // With four children the finger visits 0, 3, 2, 1. The guard above rules out an empty board,
    // where the unsigned count minus one would wrap.
    for (std::size_t k = board->childCount() - 1; k >= 1; --k) {
        // The board may be rebuilt between steps; a block that went away ends this pass.
        eng::Node* block = k < board->childCount() ? board->child(k) : nullptr;
        if (!block || !finger) co_return;
        eng::tween::move(finger.get(), block->position(), singleTime).setEase(eng::Ease::Linear);
        co_await eng::wait(singleTime);
    }
}
