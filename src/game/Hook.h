#pragma once
// A slot of the game manager that screens answer. A screen plugs its handler in with itself as
// the listener, and the handler goes when that screen is destroyed:
//   gm->titlePlan.set(this, [self] { ... });   // the one answer (replaces whatever was set)
//   gm->StarAct.add(this, [self] { ... });     // one more answer
// Only the game manager calls a hook: other screens ask it through its named operations
// (gm->FlyToTitle(...), gm->ShowLevelPlan(), ...), so every caller of a slot can be found at one
// place. Handlers added while it runs take part from the next call on; handlers replaced or
// cleared while it runs are not called any more. Main thread only.

#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"

class GameManager60;

template <class... A>
class Hook {
public:
    using Fn = std::function<void(A...)>;
    Hook() = default;
    // A copy (a cloned component) starts empty: the handlers belong to whoever plugged them in.
    Hook(const Hook&) {}
    Hook& operator=(const Hook&) = delete;

    // The one handler from now on, until `listener` (if any) is destroyed.
    void set(const eng::Object* listener, Fn fn) {
        signal_.disconnectAll();
        add(listener, std::move(fn));
    }
    // One more handler, until `listener` (if any) is destroyed.
    void add(const eng::Object* listener, Fn fn) {
        if (listener)
            signal_.connect(listener, std::move(fn)).release();
        else
            signal_.connect(std::move(fn)).release();
    }
    void clear() { signal_.disconnectAll(); }
    explicit operator bool() const { return !signal_.empty(); }
    std::size_t size() const { return signal_.size(); }

private:
    friend class GameManager60;
    void operator()(A... a) const { signal_.emit(a...); }

    eng::Signal<A...> signal_;
};
