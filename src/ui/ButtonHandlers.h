#pragma once
// The click handlers a panel put on its buttons, kept so that exactly those come off again:
// on clear(), when the ButtonHandlers goes, and when the panel is destroyed (each handler is
// owned by its panel, so it never runs on a dead one). A button missing from the template is
// skipped.

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class ButtonHandlers {
public:
    ButtonHandlers() = default;
    // A cloned panel registers its own handlers.
    ButtonHandlers(const ButtonHandlers&) {}
    ButtonHandlers& operator=(const ButtonHandlers&) = delete;

    // On a click of `button`, fn(*panel).
    template <class P, class F>
    void on(const eng::Ref<eng::Button>& button, P* panel, F fn) {
        if (!button || !panel) return;
        list_.push_back(button->onClick.connect(panel, [panel, fn] { fn(*panel); }));
    }
    // On a click of `button`, panel->*fn().
    template <class P>
    void on(const eng::Ref<eng::Button>& button, P* panel, void (P::*fn)()) {
        on(button, panel, [fn](P& p) { (p.*fn)(); });
    }

    void clear() { list_.clear(); }
    bool empty() const { return list_.empty(); }

private:
    std::vector<eng::Connection> list_;
};
