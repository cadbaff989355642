#pragma once
// A delegate field screens plug into: one or more handlers, invoked in the order added.
//   gm->StarAct += [this] { SetBlocks(); };   // add
//   gm->TitleAct = [this] { ShowLevel(); };   // replace
//   gm->StarAct();                            // invoke (nothing when empty)

#include <functional>
#include <utility>
#include <vector>

template <class... A>
class Hook {
public:
    using Fn = std::function<void(A...)>;
    Hook() = default;
    Hook(std::nullptr_t) {}

    Hook& operator=(Fn fn) {
        fns_.clear();
        if (fn) fns_.push_back(std::move(fn));
        return *this;
    }
    Hook& operator=(std::nullptr_t) {
        fns_.clear();
        return *this;
    }
    Hook& operator+=(Fn fn) {
        if (fn) fns_.push_back(std::move(fn));
        return *this;
    }
    void clear() { fns_.clear(); }
    explicit operator bool() const { return !fns_.empty(); }
    std::size_t size() const { return fns_.size(); }

    // Handlers added while running take part from the next call on.
    void operator()(A... a) const {
        auto copy = fns_;
        for (auto& f : copy) f(a...);
    }

private:
    std::vector<Fn> fns_;
};
