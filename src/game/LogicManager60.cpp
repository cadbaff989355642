/*
 * Opens the screens for loading, play and settlement, steps the stored level number and animates a
 * progress bar. The flow argument selects the data half, the logic half or both; screens are
 * opened through the UI manager, and without one those requests do nothing.
 */
#include "game/LogicManager60.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager60.h"
#include "ui/PUIManager60.h"

LogicManager60* LogicManager60::Instance = nullptr;

void LogicManager60::describe(eng::Fields<LogicManager60>& f) {
    (void)f;
}

void LogicManager60::Awake() {
    Instance = this;
    eng::DontDestroyOnLoad(node());
}

void LogicManager60::OnDestroy() {
    // Cleared only by the current holder, so destroying an older instance leaves a newer one
    // registered.
    if (Instance == this) Instance = nullptr;
}

namespace {
void open(PUITYPE60 kind) {
    if (PUIManager60::Instance) PUIManager60::Instance->OpenUI(kind);
}
}  // namespace

void LogicManager60::LoadLogic() {
    open(PUITYPE60::LoadPanel60);
}

void LogicManager60::StartLogic() {
    open(PUITYPE60::GamePanel60);
    open(PUITYPE60::TitlePanel60);
}

void LogicManager60::AccountLogic(Interflow60 flow) {
    switch (flow) {
        case Interflow60::None:
            eng::Log::info("本次不执行结算逻辑中任何事件！！");
            break;
        case Interflow60::Data:
            eng::Log::info("本次执行结算逻辑中数据事件！！");
            break;
        case Interflow60::Logic:
            eng::Log::info("本次执行结算逻辑中逻辑事件！！");
            open(PUITYPE60::SettlementPanel60);
            break;
        case Interflow60::All:
            // Both halves run by recursion, data before logic, so the settlement screen opens
            // last.
            AccountLogic(Interflow60::Data);
            AccountLogic(Interflow60::Logic);
            break;
    }
}

void LogicManager60::NextLogic(Interflow60 flow) {
    switch (flow) {
        case Interflow60::None:
            eng::Log::info("本次不执行下一关逻辑中任何事件！！");
            break;
        case Interflow60::Data:
            eng::Log::info("本次执行下一关逻辑中数据事件！！");
            // Reads the level and writes it back one higher, so each call advances once more: two
            // calls at level 7 leave 9.
            if (DataManager60::Instance) DataManager60::Instance->Level(DataManager60::Instance->Level() + 1);
            break;
        case Interflow60::Logic:
            eng::Log::info("本次执行下一关逻辑中逻辑事件！！");
            break;
        case Interflow60::All:
            NextLogic(Interflow60::Data);
            NextLogic(Interflow60::Logic);
            break;
    }
}

// Slides the bar from x = -width to 0 and derives the label from its position, so the percentage
// follows the easing rather than the elapsed time. With a null bar it returns at once and _action
// is not run.
void LogicManager60::MaskTypeProgressBar(eng::Node* progressBar, float timer, eng::Ease ease, eng::Text* text,
                                         std::function<void()> _action) {
    if (!progressBar) return;
    const float width = progressBar->width();
    const eng::Vec3 p = progressBar->localPosition();
    progressBar->setLocalPosition({-width, p.y, p.z});
    if (text) text->setText("0%");
    // The callbacks run after this function has returned, so they hold references they can test
    // instead of the raw pointers.
    eng::Ref<eng::Node> bar(progressBar);
    eng::Ref<eng::Text> label(text);
    eng::tween::localMoveX(progressBar, 0.f, timer)
        .setEase(ease)
        .onUpdate([bar, label, width] {
            // Without a label the bar still moves; the width test also keeps the division below
            // from dividing by zero.
            if (!bar || !label || width <= 0) return;
            // With width 400, x = -400 gives 0, x = -100 gives 300 * 100 / 400 = 75, and x = 0
            // gives 100. Rounding down holds back 100% until the bar has fully arrived.
            const int pct = static_cast<int>(std::floor((width + bar->localPosition().x) * 100.f / width));
            label->setText(std::to_string(pct) + "%");
        })
        .onComplete([action = std::move(_action)] {
            if (action) action();
        });
}
