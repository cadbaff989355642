#include "ui/PUIManager60.h"

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "ui/AdNotice.h"

PUIManager60* PUIManager60::Instance = nullptr;

void PUIManager60::describe(eng::Fields<PUIManager60>& f) {
    f.field("UIRoot", &PUIManager60::UIRoot);
}

void PUIManager60::Awake() {
    Instance = this;
    if (UIRoot) UIRoot->Init();
    _dicUIObj.clear();
    _dicVisibleUIObj.clear();
    for (int i = 0; i < kPUILEVELTYPE60Count; ++i) _dicVisibleUIObj[static_cast<PUILEVELTYPE60>(i)];
    ui::InstallAdNotice(true);
}

void PUIManager60::OnDestroy() {
    if (Instance != this) return;
    Instance = nullptr;
    ui::InstallAdNotice(false);
}

PUIBase60* PUIManager60::OpenUI(PUITYPE60 uiType, const std::function<void(PUIBase60*)>& callBack) {
    return open(uiType, callBack ? &callBack : nullptr, nullptr);
}

PUIBase60* PUIManager60::OpenUI(PUITYPE60 uiType, const std::vector<std::any>& param) {
    return open(uiType, nullptr, &param);
}

PUIBase60* PUIManager60::open(PUITYPE60 uiType, const std::function<void(PUIBase60*)>* callBack,
                              const std::vector<std::any>* param) {
    // A cached panel skips load, so callBack, param and OnEnter have no effect on it; when it
    // becomes current again, refreshCurrent calls its OnResume.
    PUIBase60* panel = Cached(uiType);
    if (!panel) panel = load(uiType, callBack, param);
    if (!panel) return nullptr;
    show(panel);
    return panel;
}

// Makes the same template checks as load but creates no node, so a condition added to one belongs
// in the other too.
bool PUIManager60::CanOpen(PUITYPE60 uiType) {
    const std::string name(PUITYPE60Name(uiType));
    if (name.empty()) return false;
    auto tpl = eng::Resources::tryLoad<eng::Template>("UIPrefabs/" + name);
    return tpl && tpl->root().GetComponent<PUIBase60>();
}

PUIBase60* PUIManager60::load(PUITYPE60 uiType, const std::function<void(PUIBase60*)>* callBack,
                              const std::vector<std::any>* param) {
    const std::string name(PUITYPE60Name(uiType));
    if (name.empty()) {
        eng::Log::errorf("打开界面失败：未知的界面类型 {}", static_cast<int>(uiType));
        return nullptr;
    }
    auto tpl = eng::Resources::load<eng::Template>("UIPrefabs/" + name);
    if (!tpl) {
        eng::Log::errorf("打开界面失败：没有界面模板 UIPrefabs/{}", name);
        return nullptr;
    }
    // A template without a panel component would be a node nobody can close: refuse it whole.
    if (!tpl->root().GetComponent<PUIBase60>()) {
        eng::Log::errorf("打开界面失败：模板 UIPrefabs/{} 上没有界面组件", name);
        return nullptr;
    }
    eng::Node* obj = tpl->instantiate(nullptr);
    if (!obj) {
        eng::Log::errorf("打开界面失败：无法创建 UIPrefabs/{}", name);
        return nullptr;
    }
    obj->setName(name);
    // Init and the callback run before OnEnter, so OnEnter can already use the data they set.
    if (param) {
        if (auto* p = obj->GetComponent<PUIBase60>()) p->Init(*param);
    }
    PUIBase60* panel = obj->GetComponent<PUIBase60>();
    if (!panel) return nullptr;
    // The callback and OnEnter may destroy the panel, so the Ref is tested after each of them
    // instead of the raw pointer. The panel enters the cache only once both tests have passed.
    eng::Ref<PUIBase60> keep(panel);
    if (callBack && *callBack) (*callBack)(panel);
    if (!keep) return nullptr;  // the callback destroyed it
    panel->OnEnter();
    if (!keep) return nullptr;
    _dicUIObj[uiType] = keep;
    return panel;
}

void PUIManager60::show(PUIBase60* panel) {
    auto& list = _dicVisibleUIObj[panel->UILevelType];
    for (auto& r : list)
        if (r.get() == panel) return;
    if (UIRoot) UIRoot->ShowUI(panel);
    insertVisible(panel);
    refreshCurrent();
}

void PUIManager60::insertVisible(PUIBase60* panel) {
    auto& list = _dicVisibleUIObj[panel->UILevelType];
    // References to destroyed panels go first, because the insertion loop dereferences each entry.
    std::erase_if(list, [](const eng::Ref<PUIBase60>& r) { return !r; });
    for (auto& r : list)
        if (r.get() == panel) return;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // With equal indexes the newcomer goes in front: when A and then B open with the default
        // index 1, the list is B, A and B is the layer's candidate.
        if ((*it)->SiblingIndex >= panel->SiblingIndex) {
            list.insert(it, eng::Ref<PUIBase60>(panel));
            return;
        }
    }
    list.insert(list.begin(), eng::Ref<PUIBase60>(panel));
}

// Searches only the list of the panel's present UILevelType, so that field must not change while
// the panel is visible.
bool PUIManager60::removeVisible(PUIBase60* panel) {
    auto& list = _dicVisibleUIObj[panel->UILevelType];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == panel) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

PUIBase60* PUIManager60::GetHandleAbleUI() const {
    // Layers are scanned from Pop (4) down to Hide (0), so a panel in Pop wins over one in Main
    // whatever their SiblingIndex values are.
    for (int i = kPUILEVELTYPE60Count - 1; i >= 0; --i) {
        auto it = _dicVisibleUIObj.find(static_cast<PUILEVELTYPE60>(i));
        if (it == _dicVisibleUIObj.end()) continue;
        for (const auto& r : it->second)
            if (r) return r.get();
    }
    return nullptr;
}

void PUIManager60::refreshCurrent() {
    PUIBase60* next = GetHandleAbleUI();
    // An unchanged current panel gets no calls, so OnPause and OnResume run only on a real change.
    if (next == _currentUI.get()) return;
    eng::Ref<PUIBase60> old = _currentUI;
    // OnPause may destroy the next panel; the Ref is then empty, _currentUI becomes null and
    // OnResume is skipped.
    eng::Ref<PUIBase60> keep(next);
    if (old) old->OnPause();
    _currentUI = keep;
    if (keep) keep->OnResume();
}

void PUIManager60::CloseUI(PUITYPE60 uiType) {
    if (PUIBase60* p = Cached(uiType)) CloseUI(p);
}

void PUIManager60::CloseUI(PUIBase60* uiObj) {
    if (!uiObj || !uiObj->node()) return;
    eng::Ref<PUIBase60> keep(uiObj);
    if (!removeVisible(uiObj))
        eng::Log::warning("RemoveVisibleUIObj " + uiObj->node()->name() + " not in VisibleList");
    // If the closing panel was current, it gets OnPause and its successor gets OnResume here,
    // before its own OnExit. These hooks may destroy it, hence the test that follows.
    refreshCurrent();
    if (!keep) return;
    eng::Node* obj = uiObj->node();
    if (!obj->activeInHierarchy()) return;
    if (uiObj->UIOutType == PUIOUTTYPE60::Hide) {
        if (UIRoot) UIRoot->HideUI(uiObj);
    } else {
        auto it = _dicUIObj.find(uiObj->UIType);
        if (it != _dicUIObj.end() && it->second.get() == uiObj) _dicUIObj.erase(it);
        // Panels closed by reference may carry a UIType that differs from the kind they were
        // opened as; drop whatever entry points at this panel.
        std::erase_if(_dicUIObj, [uiObj](const auto& e) { return e.second.get() == uiObj; });
        eng::Destroy(obj);
    }
    // For a destroyed panel the cache entry is already gone at this point, so opening the same
    // kind from inside OnExit loads a new one.
    uiObj->OnExit();
}

PUIBase60* PUIManager60::Cached(PUITYPE60 uiType) const {
    auto it = _dicUIObj.find(uiType);
    if (it == _dicUIObj.end()) return nullptr;
    PUIBase60* p = it->second.get();
    // A panel marked for destruction counts as absent even while its Ref still resolves, so OpenUI
    // creates a new one.
    if (!p || p->destroyPending()) return nullptr;
    if (p->node() && p->node()->destroyPending()) return nullptr;
    return p;
}

std::vector<PUIBase60*> PUIManager60::Visible(PUILEVELTYPE60 layer) const {
    std::vector<PUIBase60*> out;
    auto it = _dicVisibleUIObj.find(layer);
    if (it == _dicVisibleUIObj.end()) return out;
    for (const auto& r : it->second)
        if (r) out.push_back(r.get());
    return out;
}

eng::Node* PUIManager60::UICamera() const {
    return UIRoot ? UIRoot->GetUICamera() : nullptr;
}
