#pragma once
// Component: behaviour attached to a Node. Override the lifecycle calls you need:
//
//   Awake            once, when the node is first active in a scene (also when disabled)
//   OnEnable         each time it becomes enabled and active in the hierarchy
//   Start            once, before its first Update; never before every Awake of the same
//                    instancing has run; a component that is never active never starts
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable        when it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy        when destroyed, if it ever woke up
//   OnApplicationPause(bool), OnApplicationQuit
//
// Components added during a frame start in the next frame's update phase. An exception thrown
// from a lifecycle call is logged as an error; the frame goes on.
//
// Copying (instancing): a copy-constructible component is copied with its copy constructor;
// override clone() for anything else. After a subtree is copied, remapRefs() lets each copy
// re-point references that pointed inside the original subtree to the copies.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace eng {

class Node;
class Component;
class Engine;

namespace detail {
template <class T>
std::unique_ptr<Component> cloneAs(const Component& c);
}

class Component : public Object {
public:
    Component() = default;
    // Copies the settings (enabled flag, copy function), not the identity or attachment.
    Component(const Component& o) : Object(o), enabled_(o.enabled_), cloner_(o.cloner_) {}
    ~Component() override;

    // The node this component is attached to (null only while detached during a copy).
    Node* node() const { return node_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its node is active in a scene.
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A fresh copy of this component (not attached). Null when the type cannot be copied.
    virtual std::unique_ptr<Component> clone() const;
    // After instancing: re-point references into the copied subtree (see RefRemap).
    virtual void remapRefs(const RefRemap& /*remap*/) {}
    // Readable type name for logs and tools.
    virtual std::string typeName() const;

    // Shortcuts to the node's components.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T, class... A>
    T* AddComponent(A&&... args);

    // Routines owned by this component. startRoutine runs the routine to its first co_await.
    // On an inactive node nothing starts (a warning is logged) and the handle reads as not
    // running. Deactivating the node or destroying the component stops them; disabling the
    // component does not.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Timed calls, scaled time, counted from the next frame. They keep running while the node
    // is inactive and stop when the component is destroyed. The name is what CancelInvoke /
    // IsInvoking match (empty = unnamed).
    void Invoke(std::function<void()> fn, float delay) { Invoke({}, std::move(fn), delay); }
    void Invoke(std::string_view name, std::function<void()> fn, float delay);
    void InvokeRepeating(std::function<void()> fn, float delay, float period) {
        InvokeRepeating({}, std::move(fn), delay, period);
    }
    void InvokeRepeating(std::string_view name, std::function<void()> fn, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

private:
    friend class Node;
    friend class Engine;
    friend class RoutineScheduler;
    friend void DestroyImmediate(Object*);
    template <class T>
    friend std::unique_ptr<Component> detail::cloneAs(const Component& c);
    template <class T, class... A>
    friend std::unique_ptr<T> makeComponent(A&&... args);

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    // Lifecycle steps, driven by Node and Engine.
    void activate_();                     // node is active in a scene: Awake / OnEnable / queue Start
    void deactivate_(bool nodeInactive);  // OnDisable; node going inactive also stops routines
    void destroyCalls_();                 // OnDisable (if live) then OnDestroy (if awoken)
    void runStart_();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable called, OnDisable not yet
    bool startQueued_ = false;
    bool destroying_ = false;
    int updateSlot_ = -1;  // index in the engine's update list, -1 = not in it
    Cloner cloner_ = nullptr;
    std::vector<RoutineId> routines_;
};

namespace detail {
template <class T>
std::unique_ptr<Component> cloneAs(const Component& c) {
    return std::make_unique<T>(static_cast<const T&>(c));
}
}  // namespace detail

// Creates a detached component that knows how to copy itself; attach it with
// Node::addComponent. AddComponent<T> does this for you.
template <class T, class... A>
std::unique_ptr<T> makeComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "makeComponent<T> needs an eng::Component type");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    if constexpr (std::is_copy_constructible_v<T>) c->cloner_ = &detail::cloneAs<T>;
    return c;
}

}  // namespace eng
