#pragma once
// A delegate field screens plug into: one or more handlers, invoked in the order added.
//   gm->StarAct += [this] { SetBlocks(); };   // add
//   gm->TitleAct = [this] { ShowLevel(); };   // replace
//   gm->StarAct();                            // invoke (nothing when empty)
// Handlers added while it runs take part from the next call on; handlers replaced or cleared
// while it runs are not called any more. Main thread only.

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Signal.h"

template <class... A>
class Hook {
public:
    using Fn = std::function<void(A...)>;
    Hook() = default;
    Hook(std::nullptr_t) {}
    // A copy (a cloned component) starts empty: the handlers belong to whoever plugged them in.
    Hook(const Hook&) {}
    Hook& operator=(const Hook&) = delete;

    Hook& operator=(Fn fn) {
        signal_.disconnectAll();
        return *this += std::move(fn);
    }
    Hook& operator=(std::nullptr_t) {
        signal_.disconnectAll();
        return *this;
    }
    Hook& operator+=(Fn fn) {
        signal_.connect(std::move(fn)).release();
        return *this;
    }
    void clear() { signal_.disconnectAll(); }
    explicit operator bool() const { return !signal_.empty(); }
    std::size_t size() const { return signal_.size(); }

    void operator()(A... a) const { signal_.emit(a...); }

private:
    eng::Signal<A...> signal_;
};
