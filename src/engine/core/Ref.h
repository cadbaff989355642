#pragma once
// Ref<T>: a weak reference to a Node or Component. It never dangles: once the object is
// destroyed it reads as null. Copying a Ref is cheap (one counter).

#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Object.h"

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // A Ref can be held for a type only declared so far; making one from a pointer needs the type.
    Ref(T* obj) : block_(obj ? static_cast<const Object*>(obj)->lifeBlock_() : nullptr) {
        static_assert(std::is_base_of_v<Object, T> || std::is_same_v<T, Object>,
                      "Ref<T> needs an eng::Object type");
        retain();
    }
    Ref(const Ref& o) : block_(o.block_) { retain(); }
    Ref(Ref&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : block_(o.block_) {
        retain();
    }
    ~Ref() { release(); }

    // Assigning itself (or another Ref to the same object) is caught by the block test.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Ref& operator=(const Ref& o) {
        if (block_ != o.block_) {
            auto* b = o.block_;
            if (b) ++b->holders;
            release();
            block_ = b;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            release();
            block_ = o.block_;
            o.block_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* obj) { return *this = Ref(obj); }
    Ref& operator=(std::nullptr_t) {
        release();
        block_ = nullptr;
        return *this;
    }

    // The object, or nullptr once it is destroyed.
    T* get() const { return block_ && block_->obj ? static_cast<T*>(block_->obj) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Pointed at something once, now destroyed.
    bool expired() const { return block_ && !block_->obj; }

    // Checked down-cast; null when the object is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    void retain() {
        if (block_) ++block_->holders;
    }
    void release() {
        if (block_) detail::releaseLife(block_);
        block_ = nullptr;
    }
    detail::LifeBlock* block_ = nullptr;
};

// Maps objects of an instanced original to their copies, so a copied component can re-point
// references into the copied subtree. References to objects outside the subtree stay as they are.
class RefRemap {
public:
    void add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of `original`, or `original` itself when it is outside the copied subtree.
    Object* map(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? const_cast<Object*>(original) : it->second;
    }
    bool contains(const Object* original) const { return map_.count(original) != 0; }

    template <class T>
    void operator()(Ref<T>& ref) const {
        if (T* p = ref.get()) ref = static_cast<T*>(map(p));
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    void operator()(T*& ptr) const {
        if (ptr) ptr = static_cast<T*>(map(ptr));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace eng
