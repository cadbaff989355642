#pragma once
// Base of everything that lives in a scene (nodes and components). An Object can be watched
// through Ref<T>, which reads null once the object is gone. Main thread only.

#include <cstdint>

namespace eng {

class Object;

namespace detail {
// Shared between an object and the Refs watching it. `obj` is cleared when the object dies;
// the block itself goes when the last holder (object or Ref) lets go.
struct LifeBlock {
    Object* obj = nullptr;
    std::uint32_t holders = 0;
};
// Drops one holder; frees the block with the last one. Out of line on purpose: with the
// shared counter visible, GCC mistakes the second release of a block for a use after free.
void releaseLife(LifeBlock* block);
}  // namespace detail

class Object {
public:
    Object();
    // A copy is a new object: new id, no watchers.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique, never reused during a run.
    std::uint64_t instanceId() const { return id_; }
    // Destroy() was called and the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    detail::LifeBlock* lifeBlock_() const;  // for Ref<T>

protected:
    friend void Destroy(Object*);
    friend class Engine;
    bool destroyPending_ = false;

private:
    std::uint64_t id_;
    mutable detail::LifeBlock* life_ = nullptr;
};

// Deferred destruction at the end of the current frame (immediately when no engine runs).
// Destroying a node destroys its subtree; destroying a component removes it from its node.
void Destroy(Object* obj);
// Destroys now: OnDisable / OnDestroy run before this returns.
void DestroyImmediate(Object* obj);

}  // namespace eng
