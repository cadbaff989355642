#pragma once
// Creates panels on demand from "UIPrefabs/<kind>", caches one per kind, keeps per layer the
// ordered list of visible panels and decides which one is current (takes input): the first
// visible panel of the highest non-empty layer.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/PUIBase60.h"
#include "ui/PUIRoot60.h"

namespace eng {
template <class T>
class Fields;
}

class PUIManager60 : public eng::Component {
public:
    static void describe(eng::Fields<PUIManager60>& f);
    static PUIManager60* Instance;

    eng::Ref<PUIRoot60> UIRoot;

    void Awake() override;
    void OnDestroy() override;

    // Opens a panel of that kind: created (callBack, then OnEnter) when none is cached, shown
    // again when it is hidden, left alone when it is already visible. Null when the kind has no
    // usable template (an error line says why; nothing changes).
    PUIBase60* OpenUI(PUITYPE60 uiType, const std::function<void(PUIBase60*)>& callBack = {});
    // As above; a newly created panel gets `param` through Init instead of a callback.
    PUIBase60* OpenUI(PUITYPE60 uiType, const std::vector<std::any>& param);
    // Whether OpenUI could create a panel of that kind: it has a template with a panel on it.
    // Asks quietly (no error line), for flows that only lead somewhere once that screen exists.
    static bool CanOpen(PUITYPE60 uiType);
    void CloseUI(PUITYPE60 uiType);
    void CloseUI(PUIBase60* uiObj);

    PUIBase60* GetHandleAbleUI() const;
    eng::Node* UICamera() const;
    PUIBase60* CurrentUI() const { return _currentUI.get(); }

    // The live cached panel of a kind, or null.
    PUIBase60* Cached(PUITYPE60 uiType) const;
    // Visible panels of a layer, in list order (first = the layer's candidate).
    std::vector<PUIBase60*> Visible(PUILEVELTYPE60 layer) const;

    std::string typeName() const override { return "PUIManager60"; }

private:
    PUIBase60* open(PUITYPE60 uiType, const std::function<void(PUIBase60*)>* callBack,
                    const std::vector<std::any>* param);
    PUIBase60* load(PUITYPE60 uiType, const std::function<void(PUIBase60*)>* callBack,
                    const std::vector<std::any>* param);
    void show(PUIBase60* panel);
    void insertVisible(PUIBase60* panel);
    bool removeVisible(PUIBase60* panel);
    void refreshCurrent();

    std::map<PUITYPE60, eng::Ref<PUIBase60>> _dicUIObj;
    std::map<PUILEVELTYPE60, std::vector<eng::Ref<PUIBase60>>> _dicVisibleUIObj;
    eng::Ref<PUIBase60> _currentUI;
};
