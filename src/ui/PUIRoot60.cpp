/*
 * Moves panel nodes around the UI tree. Init finds the camera and the layer nodes by child name
 * and fills _rootGroup; ShowUI and HideUI then reparent panels, with the component's own node
 * standing in for a missing layer. Before Init has run, shown panels therefore land directly under
 * the root.
 */
#include "ui/PUIRoot60.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "ui/PUIBase60.h"

void PUIRoot60::describe(eng::Fields<PUIRoot60>& f) {
    (void)f;
}

void PUIRoot60::Init() {
    _rootGroup.clear();
    _uiCamera = nullptr;
    eng::Node* n = node();
    eng::Node* camera = n ? n->findChild("UICamera") : nullptr;
    if (!camera) {
        eng::Log::error("找不到UI相机");
        return;
    }
    _uiCamera = camera;
    // Layers are matched by enum value, so the order of this table is free; the names must equal
    // those of the child nodes.
    static const std::pair<const char*, PUILEVELTYPE60> kRoots[] = {
        {"HideRoot", PUILEVELTYPE60::Hide},     {"MainRoot", PUILEVELTYPE60::Main},
        {"MiddleRoot", PUILEVELTYPE60::Middle}, {"PopRoot", PUILEVELTYPE60::Pop},
        {"TipRoot", PUILEVELTYPE60::Tip},
    };
    for (const auto& [name, layer] : kRoots)
        if (eng::Node* r = n->findChild(name)) _rootGroup[layer] = r;
}

eng::Node* PUIRoot60::LayerRoot(PUILEVELTYPE60 layer) const {
    auto it = _rootGroup.find(layer);
    return it == _rootGroup.end() ? nullptr : it->second.get();
}

void PUIRoot60::ShowUI(PUIBase60* uibase) {
    if (!uibase || !uibase->node()) {
        eng::Log::error(std::string("不存在的UI类型:") +
                        std::string(PUILEVELTYPE60Name(uibase ? uibase->UILevelType : PUILEVELTYPE60::Hide)));
        return;
    }
    eng::Node* panel = uibase->node();
    eng::Node* parent = LayerRoot(uibase->UILevelType);
    if (!parent) parent = node();
    panel->setParent(parent, false);
    // SiblingIndex counts from 1 and child positions from 0, so 3 becomes position 2. This follows
    // setParent because the position counts among the new parent's children.
    panel->setSiblingIndex(uibase->SiblingIndex - 1);
    // Resetting the transform on each show drops offsets, rotation or scale left from earlier use.
    panel->setLocalPosition({0, 0, 0});
    panel->setLocalEulerAngles({0, 0, 0});
    panel->setLocalScale({1, 1, 1});
    panel->setSizeDelta({0, 0});
    panel->setAnchoredPosition({0, 0});
}

void PUIRoot60::ShowUI(PUIBase60* ubase, int siblingIndex) {
    if (ubase) ubase->SiblingIndex = siblingIndex;
    ShowUI(ubase);
}

void PUIRoot60::HideUI(PUIBase60* uibase) {
    if (!uibase || !uibase->node()) return;
    eng::Node* hidden = LayerRoot(PUILEVELTYPE60::Hide);
    uibase->node()->setParent(hidden ? hidden : node(), false);
}
