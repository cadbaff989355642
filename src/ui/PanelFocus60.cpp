#include "ui/PanelFocus60.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "ui/PUIBase60.h"
#include "ui/PUIManager60.h"

namespace focus {

namespace {

eng::Vec2 centre(const eng::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool movesFocus() {
    using eng::NavAction;
    using eng::Navigation;
    return Navigation::pressed(NavAction::Next) || Navigation::pressed(NavAction::Previous);
}

bool hasButtons(const PUIBase60& p) {
    return p.node() && !p.node()->GetComponentsInChildren<eng::Button>(true).empty();
}

// Shown, pressable and not covered: the press of a finger at its centre would reach it (a
// first-run mask, say, leaves only the button it points at).
bool pressable(eng::Button& b) {
    eng::Node* n = b.node();
    if (!n || !b.enabled() || !b.IsInteractable() || !eng::UISystem::isVisible(*n)) return false;
    const eng::Rect w = eng::Screen::worldBounds(*n);
    if (w.width < 4 || w.height < 4) return false;  // still growing in from nothing
    eng::Scene* scene = eng::EventSystem::current().scene();
    if (!scene) return true;
    const eng::Node* hit = eng::UISystem::raycast(*scene, {w.x + w.width / 2, w.y + w.height / 2});
    return hit && (hit == n || hit->isChildOf(n));
}

eng::Button* closeButtonOf(PUIBase60& panel) {
    eng::Node* n = panel.node() ? eng::ComponentRegistry::fieldNode(*panel.node(), "closeBtn") : nullptr;
    return n ? n->GetComponent<eng::Button>() : nullptr;
}

}  // namespace

std::vector<int> ReadingOrder(const std::vector<eng::Rect>& rects) {
    std::vector<int> order(rects.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    auto cy = [&](int i) { return centre(rects[static_cast<std::size_t>(i)]).y; };
    auto cx = [&](int i) { return centre(rects[static_cast<std::size_t>(i)]).x; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cy(a) < cy(b); });
    // Rows: a rect joins the row above while its centre is within half its height of that row's
    // first centre.
    std::size_t rowStart = 0;
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const bool newRow = i == order.size() || cy(order[i]) - cy(order[rowStart]) >=
                                                     rects[static_cast<std::size_t>(order[i])].height / 2;
        if (!newRow) continue;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         order.begin() + static_cast<std::ptrdiff_t>(i),
                         [&](int a, int b) { return cx(a) < cx(b); });
        rowStart = i;
    }
    return order;
}

int Nearest(const std::vector<eng::Rect>& rects, int from, eng::NavAction move) {
    if (from < 0 || static_cast<std::size_t>(from) >= rects.size()) return -1;
    const eng::Vec2 o = centre(rects[static_cast<std::size_t>(from)]);
    int best = -1;
    float bestScore = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const eng::Vec2 c = centre(rects[i]);
        const float dx = c.x - o.x, dy = c.y - o.y;
        float along = 0, across = 0;
        switch (move) {
            case eng::NavAction::Up:
                along = -dy, across = dx;
                break;
            case eng::NavAction::Down:
                along = dy, across = dx;
                break;
            case eng::NavAction::Left:
                along = -dx, across = dy;
                break;
            case eng::NavAction::Right:
                along = dx, across = dy;
                break;
            default:
                return -1;
        }
        if (along <= 1) continue;
        const float score = along + std::fabs(across);
        if (best < 0 || score < bestScore) best = static_cast<int>(i), bestScore = score;
    }
    return best;
}

PUIBase60* KeyPanel() {
    PUIManager60* ui = PUIManager60::Instance;
    if (!ui) return nullptr;
    for (int layer = kPUILEVELTYPE60Count - 1; layer >= 0; --layer)
        for (PUIBase60* p : ui->Visible(static_cast<PUILEVELTYPE60>(layer)))
            if (p && hasButtons(*p)) return p;
    return nullptr;
}

std::vector<eng::Button*> Buttons(PUIBase60& panel) {
    std::vector<eng::Button*> found;
    if (!panel.node()) return found;
    for (eng::Button* b : panel.node()->GetComponentsInChildren<eng::Button>())
        if (b && pressable(*b)) found.push_back(b);
    std::vector<eng::Rect> rects;
    rects.reserve(found.size());
    for (eng::Button* b : found) rects.push_back(eng::Screen::screenRect(*b->node()));
    std::vector<eng::Button*> ordered;
    ordered.reserve(found.size());
    for (int i : ReadingOrder(rects)) ordered.push_back(found[static_cast<std::size_t>(i)]);
    return ordered;
}

eng::Button* DefaultButton(PUIBase60& panel, const std::vector<eng::Button*>& buttons) {
    if (eng::Button* own = panel.DefaultButton();
        own && std::find(buttons.begin(), buttons.end(), own) != buttons.end())
        return own;
    const eng::Button* close = closeButtonOf(panel);
    eng::Button* best = nullptr;
    float bestArea = -1;
    for (eng::Button* b : buttons) {
        if (b == close && buttons.size() > 1) continue;
        const eng::Rect r = eng::Screen::screenRect(*b->node());
        // Strictly larger: of equal buttons the first in reading order wins.
        if (const float area = r.width * r.height; area > bestArea * 1.01f) best = b, bestArea = area;
    }
    return best;
}

PanelFocus60& PanelFocus60::Instance() {
    static PanelFocus60 f;
    return f;
}

bool PanelFocus60::RingShown() const {
    return ring_ && ring_->activeSelf();
}

void PanelFocus60::Reset() {
    showRing(false);
    panel_ = eng::Ref<PUIBase60>();
    focused_ = eng::Ref<eng::Button>();
}

void PanelFocus60::showRing(bool on) {
    if (!on) {
        if (ring_) ring_->setActive(false);
        return;
    }
    eng::Node* parent = panel_ ? panel_->node() : nullptr;
    if (!parent || !focused_) return;
    if (!ring_) {
        ring_ = eng::Ref<eng::Node>(parent->addChild("FocusRing"));
        ring_->AddComponent<eng::FocusRing>();
    } else if (ring_->parent() != parent) {
        ring_->setParent(parent, false);
    }
    // Drawn after everything else of the panel.
    ring_->setAsLastSibling();
    ring_->GetComponent<eng::FocusRing>()->target = eng::Ref<eng::Node>(focused_->node());
    ring_->setActive(true);
}

bool PanelFocus60::Update(PUIBase60* panel, Scope scope) {
    using eng::NavAction;
    using eng::Navigation;
    const int presses = eng::EventSystem::current().pressCount();
    if (presses != presses_) keys_ = false;  // a finger or the mouse took over
    presses_ = presses;
    if (!panel) {
        Reset();
        return false;
    }
    const bool popup = scope == Scope::Popup;
    const bool arrows =
        popup && (Navigation::pressed(NavAction::Up) || Navigation::pressed(NavAction::Down) ||
                  Navigation::pressed(NavAction::Left) || Navigation::pressed(NavAction::Right));
    const bool confirm = Navigation::pressed(NavAction::Confirm);
    // Looking for the buttons costs a hit test each: only while keys are in use.
    if (!arrows && !confirm && !movesFocus() && !keys_ && panel_.get() == panel) {
        showRing(false);
        return false;
    }

    const std::vector<eng::Button*> buttons = Buttons(*panel);
    const auto listed = [&](const eng::Button* b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    if (panel_.get() != panel || !listed(focused_.get())) {
        panel_ = eng::Ref<PUIBase60>(panel);
        // A bar keeps the focus off until Tab puts it there, unless only one button can be
        // pressed (what a first-run mask points at).
        eng::Button* start = popup                 ? DefaultButton(*panel, buttons)
                             : buttons.size() == 1 ? buttons[0]
                                                   : nullptr;
        focused_ = eng::Ref<eng::Button>(start);
    }
    if (buttons.empty()) {
        showRing(false);
        return false;
    }
    const auto n = static_cast<std::ptrdiff_t>(buttons.size());
    std::ptrdiff_t at =
        focused_ ? std::find(buttons.begin(), buttons.end(), focused_.get()) - buttons.begin() : -1;
    bool used = false;
    if (Navigation::pressed(NavAction::Next)) at = at < 0 ? 0 : (at + 1) % n, used = true;
    if (Navigation::pressed(NavAction::Previous)) at = at < 0 ? n - 1 : (at + n - 1) % n, used = true;
    if (arrows && at >= 0) {
        std::vector<eng::Rect> rects;
        rects.reserve(buttons.size());
        for (eng::Button* b : buttons) rects.push_back(eng::Screen::screenRect(*b->node()));
        for (NavAction move : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right})
            if (Navigation::pressed(move))
                if (const int next = Nearest(rects, static_cast<int>(at), move); next >= 0) at = next;
        used = true;
    }
    focused_ = eng::Ref<eng::Button>(at >= 0 ? buttons[static_cast<std::size_t>(at)] : nullptr);
    if (used) keys_ = true;
    if (confirm && focused_) {
        keys_ = true;
        showRing(true);
        eng::Ref<eng::Button> pressed = focused_;
        pressed->Press();  // may close the panel
        return true;
    }
    showRing(keys_ && focused_);
    return used;
}

}  // namespace focus
