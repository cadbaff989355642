#pragma once
// Base of every panel. The manager drives the lifecycle; a panel overrides what it needs and
// calls the base first:
//   OnEnter   on creation: activates the panel and lets it take input (load content here)
//   OnResume  it became the current panel again
//   OnPause   another panel became current
//   OnExit    it was closed (hidden or destroyed)
// AddMonitor / RemoveMonitor register and drop button handlers; OpenAni / CloseAni play the
// opening and closing animations. Init(param) receives the objects of OpenUI(kind, param).

#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "ui/PUITYPE60.h"

namespace eng {
template <class T>
class Fields;
class Button;
}  // namespace eng

class PUIBase60 : public eng::Component {
public:
    static void describe(eng::Fields<PUIBase60>& f);

    PUITYPE60 UIType = PUITYPE60::AgreementPanel60;
    PUILEVELTYPE60 UILevelType = PUILEVELTYPE60::Main;
    PUIOUTTYPE60 UIOutType = PUIOUTTYPE60::Destroy;
    // Drawing position within the layer, counted from 1; also orders the layer's visible list.
    int SiblingIndex = 1;
    bool _handleAble = false;

    virtual void OnEnter();
    virtual void OnResume();
    virtual void OnPause();
    virtual void OnExit();
    virtual void AddMonitor() {}
    virtual void RemoveMonitor() {}
    virtual void OpenAni() {}
    virtual void CloseAni() {}
    // Data handed to OpenUI(kind, param) when the panel is created; ignored by default.
    virtual void Init(const std::vector<std::any>& param) { (void)param; }
    // The button the Confirm key (Enter, Space, a controller's A) presses when the player has
    // not moved the focus; null lets the focus pick the largest button.
    virtual eng::Button* DefaultButton() { return nullptr; }

    std::string typeName() const override { return "PUIBase60"; }
};
