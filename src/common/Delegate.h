#pragma once
// A callable with an identity, so that listener lists can find "the same handler" again the way
// the game's registries need: a handler bound to an object's method equals any other binding of
// the same method on the same object, and a free callable equals its own copies only.
//
//   auto d = Delegate<void(AdType)>::bind<&RewardAd::OnAdAdAction>(this);
//   Delegate<void()> once([] { ... });

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    // A free callable: gets an identity of its own, shared by its copies.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, A...>)
    Delegate(F&& f) : fn_(std::forward<F>(f)), target_(nullptr), method_(nextFreeId()) {}

    // A member function bound to `obj`; equal to every other binding of the same pair.
    template <auto Method, class T>
    static Delegate bind(T* obj) {
        Delegate d;
        d.fn_ = [obj](A... a) -> R { return (obj->*Method)(std::forward<A>(a)...); };
        d.target_ = obj;
        d.method_ = reinterpret_cast<std::uintptr_t>(&Tag<Method>::id);
        d.bound_ = true;
        return d;
    }

    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Delegate& o) const {
        return bound_ == o.bound_ && target_ == o.target_ && method_ == o.method_;
    }
    const void* target() const { return target_; }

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
};

using Action = Delegate<void()>;
