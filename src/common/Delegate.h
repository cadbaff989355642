#pragma once
// A callable with an identity, so that listener lists can find "the same handler" again the way
// the game's registries need: a handler bound to an object's method equals any other binding of
// the same method on the same object, and a free callable equals its own copies only.
//
//   auto d = Delegate<void(AdType)>::bind<&RewardAd::OnAdAdAction>(this);
//   Delegate<void()> once([] { ... });
//
// DelegateChain keeps such handlers on a signal and removes them by that identity.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    // A free callable: gets an identity of its own, shared by its copies. The requires clause leaves
    // a Delegate argument to the copy and move constructors (clang-tidy 14 does not read it).
    template <class F>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): constrained, see above
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>) Delegate(F&& f)
        : fn_(std::forward<F>(f)), target_(nullptr), method_(nextFreeId()) {}

    // A member function bound to `obj`; equal to every other binding of the same pair. Bound to
    // a scene object (a node or component), the delegate knows it as its owner: the lists that
    // hold it skip it once the object is destroyed.
    template <auto Method, class T>
    static Delegate bind(T* obj) {
        Delegate d;
        d.fn_ = [obj](A... a) -> R { return (obj->*Method)(std::forward<A>(a)...); };
        d.target_ = obj;
        d.method_ = reinterpret_cast<std::uintptr_t>(&Tag<Method>::id);
        d.bound_ = true;
        if constexpr (std::is_base_of_v<eng::Object, T>) d.owner_ = obj;
        return d;
    }

    // The same identity and owner around another callable (a wrapper that adds error handling).
    template <class F>
    Delegate wrapped(F&& f) const {
        Delegate d = *this;
        d.fn_ = std::forward<F>(f);
        return d;
    }

    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    // What operator== compares, kept apart from the callable.
    struct Identity {
        const void* target = nullptr;
        std::uintptr_t method = 0;
        bool bound = false;
        bool operator==(const Identity&) const = default;
    };
    Identity identity() const { return {target_, method_, bound_}; }
    bool operator==(const Delegate& o) const { return identity() == o.identity(); }
    const void* target() const { return target_; }
    // The scene object the delegate is bound to; null for free callables and other targets.
    const eng::Object* owner() const { return owner_; }

private:
    template <auto M>
    struct Tag {
        static constexpr char id = 0;
    };
    static std::uintptr_t nextFreeId() {
        static std::atomic<std::uintptr_t> next{1};
        return next.fetch_add(1);
    }

    std::function<R(A...)> fn_;
    const void* target_ = nullptr;
    std::uintptr_t method_ = 0;
    bool bound_ = false;  // keeps counter ids apart from method tag addresses
    const eng::Object* owner_ = nullptr;
};

using Action = Delegate<void()>;

template <class Sig>
class DelegateChain;

// Delegates called in the order added; the same delegate added twice is called twice. Calls
// follow eng::Signal: added while running means called from the next call on, removed while
// running (or bound to an object destroyed meanwhile) means not called any more. Main thread only.
template <class... A>
class DelegateChain<void(A...)> {
public:
    using Handler = Delegate<void(A...)>;

    void add(Handler d) {
        prune();
        const auto id = d.identity();
        const eng::Object* owner = d.owner();
        entries_.push_back(
            {id, owner ? signal_.connect(owner, std::move(d)) : signal_.connect(std::move(d))});
    }
    bool contains(const Handler& d) const {
        return std::any_of(entries_.begin(), entries_.end(), [id = d.identity()](const Entry& e) {
            return e.id == id && e.connection.connected();
        });
    }
    // Removes the earliest equal delegate; false when none is held.
    bool removeFirst(const Handler& d) {
        auto it = std::find_if(entries_.begin(), entries_.end(), same(d));
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    // Removes the most recently added equal delegate; false when none is held.
    bool removeLast(const Handler& d) {
        auto it = std::find_if(entries_.rbegin(), entries_.rend(), same(d));
        if (it == entries_.rend()) return false;
        entries_.erase(std::next(it).base());
        return true;
    }
    void clear() { entries_.clear(); }
    // Delegates that would be called now (a destroyed owner's are not).
    std::size_t size() const { return signal_.size(); }
    bool empty() const { return size() == 0; }

    void operator()(A... a) const { signal_.emit(a...); }

private:
    struct Entry {
        typename Handler::Identity id;
        eng::Connection connection;
    };
    static auto same(const Handler& d) {
        return [id = d.identity()](const Entry& e) { return e.id == id; };
    }
    // Forgets the entries whose owner has died.
    void prune() {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.connection.connected(); }),
                       entries_.end());
    }

    eng::Signal<A...> signal_;
    std::vector<Entry> entries_;
};
