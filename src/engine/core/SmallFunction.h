/*
 * Erases a callable's type by storing it, or a pointer to its heap copy, in buf_ beside two
 * captureless lambdas that still know the type. call_ invokes the callable and manage_ moves or
 * destroys it. Both pointers are null in an empty wrapper, and operator() does not test for that,
 * so check the bool conversion first.
 */
#pragma once
// SmallFunction<R(A...), N>: a move-only callable wrapper that keeps callables of up to N
// bytes inline (no heap). Larger callables are boxed once, when the wrapper is made, so
// calling never allocates.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class Sig, std::size_t N = 32>
class SmallFunction;

template <class R, class... A, std::size_t N>
class SmallFunction<R(A...), N> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, A...>>>
    SmallFunction(F&& f) {
        // A null pointer leaves the wrapper empty.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;
        }
        // A throwing move also forces boxing, since moveFrom runs inside noexcept functions. With
        // N = 32, a 40-byte lambda is boxed as well.
        if constexpr (sizeof(D) <= N && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            call_ = [](void* p, A... a) -> R { return (*static_cast<D*>(p))(std::forward<A>(a)...); };
            manage_ = [](void* dst, void* src) {
                if (dst) ::new (dst) D(std::move(*static_cast<D*>(src)));
                static_cast<D*>(src)->~D();
            };
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            call_ = [](void* p, A... a) -> R { return (**static_cast<D**>(p))(std::forward<A>(a)...); };
            manage_ = [](void* dst, void* src) {
                // Moving a box only copies its pointer. The source must then forget it, which
                // moveFrom does by nulling manage_.
                if (dst)
                    *static_cast<D**>(dst) = *static_cast<D**>(src);
                else
                    delete *static_cast<D**>(src);
            };
        }
    }
    SmallFunction(SmallFunction&& o) noexcept { moveFrom(o); }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { reset(); }

    explicit operator bool() const { return call_ != nullptr; }
    // The callable is invoked as non-const even through a const wrapper, so mutable lambdas work.
    R operator()(A... a) const { return call_(const_cast<unsigned char*>(buf_), std::forward<A>(a)...); }

    void reset() {
        if (manage_) manage_(nullptr, buf_);
        call_ = nullptr;
        manage_ = nullptr;
    }

private:
    // Expects this wrapper to be empty, since buf_ is overwritten without destroying its content;
    // move assignment therefore calls reset() first.
    void moveFrom(SmallFunction& o) {
        if (o.manage_) o.manage_(buf_, o.buf_);
        call_ = o.call_;
        manage_ = o.manage_;
        o.call_ = nullptr;
        o.manage_ = nullptr;
    }

    // Never smaller than a pointer, so a box fits even when N is 1.
    alignas(std::max_align_t) unsigned char buf_[N < sizeof(void*) ? sizeof(void*) : N];
    R (*call_)(void*, A...) = nullptr;
    void (*manage_)(void* dst, void* src) = nullptr;  // move into dst (or destroy when null)
};

}  // namespace eng
