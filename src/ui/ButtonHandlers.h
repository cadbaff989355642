#pragma once
// The click handlers a panel put on its buttons, kept so that exactly those come off again.
// A handler runs only while its panel is alive; a button missing from the template is skipped.

#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class ButtonHandlers {
public:
    // On a click of `button`, fn(*panel).
    template <class P, class F>
    void on(const eng::Ref<eng::Button>& button, P* panel, F fn) {
        if (!button) return;
        eng::Ref<P> self(panel);
        list_.emplace_back(button, button->onClick.AddListener([self, fn] {
            if (self) fn(*self.get());
        }));
    }
    // On a click of `button`, panel->*fn().
    template <class P>
    void on(const eng::Ref<eng::Button>& button, P* panel, void (P::*fn)()) {
        on(button, panel, [fn](P& p) { (p.*fn)(); });
    }

    void clear() {
        for (auto& [button, id] : list_)
            if (button) button->onClick.RemoveListener(id);
        list_.clear();
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<std::pair<eng::Ref<eng::Button>, eng::UIEvent<>::Id>> list_;
};
