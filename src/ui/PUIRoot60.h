#pragma once
// The UI root: finds the UI camera and the five layer roots among its children and places
// panels under them.

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "ui/PUITYPE60.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

class PUIBase60;

class PUIRoot60 : public eng::Component {
public:
    static void describe(eng::Fields<PUIRoot60>& f);

    // The node that draws the UI (the child "UICamera").
    eng::Ref<eng::Node> _uiCamera;
    std::map<PUILEVELTYPE60, eng::Ref<eng::Node>> _rootGroup;

    // Registers the camera and the layer roots; without a camera no layer is registered.
    void Init();
    eng::Node* GetUICamera() const { return _uiCamera.get(); }
    // The root of a layer, or null when the UI has none for it.
    eng::Node* LayerRoot(PUILEVELTYPE60 layer) const;

    // Places the panel under its layer root (the UI root itself when the layer has none) at
    // child position SiblingIndex - 1, filling the layer.
    void ShowUI(PUIBase60* uibase);
    void ShowUI(PUIBase60* ubase, int siblingIndex);
    // Parks the panel under the hidden root.
    void HideUI(PUIBase60* uibase);

    std::string typeName() const override { return "PUIRoot60"; }
};
