#include "ui/PanelFocus60.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "ui/PUIBase60.h"
#include "ui/PUIManager60.h"

namespace focus {

namespace {

eng::Vec2 centre(const eng::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool hasButtons(const PUIBase60& p) {
    return p.node() && !p.node()->GetComponentsInChildren<eng::Button>(true).empty();
}

// How much of the node shows: its graphic's alpha under every canvas group above it.
float shownAlpha(const eng::Node& n) {
    float a = 1;
    if (const eng::Graphic* g = n.GetComponent<eng::Graphic>()) a = g->drawColor().a;
    for (const eng::Node* p = &n; p; p = p->parent()) {
        if (const auto* cg = p->GetComponent<eng::CanvasGroup>(); cg && cg->enabled()) {
            a *= cg->alpha;
            if (cg->ignoreParentGroups) break;
        }
    }
    return a;
}

bool pressable(eng::Button& b) {
    eng::Node* n = b.node();
    if (!n || !n->activeInHierarchy() || !b.enabled() || !b.IsInteractable()) return false;
    if (shownAlpha(*n) < 0.05f) return false;
    // Still growing in from nothing, or scrolled off the screen.
    const eng::Rect r = eng::Screen::screenRect(*n);
    if (r.width < 4 || r.height < 4) return false;
    const eng::Vec2 c = centre(r);
    return c.x >= 0 && c.y >= 0 && c.x <= eng::Screen::width() && c.y <= eng::Screen::height();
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
        const float score = along + 2 * std::fabs(across);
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

bool PanelFocus60::Update(PUIBase60* panel) {
    using eng::NavAction;
    using eng::Navigation;
    const int presses = eng::EventSystem::current().pressCount();
    if (presses != presses_) keys_ = false;  // a finger or the mouse took over
    presses_ = presses;
    if (!panel) {
        Reset();
        return false;
    }
    const std::vector<eng::Button*> buttons = Buttons(*panel);
    const bool samePanel = panel_.get() == panel;
    if (!samePanel || !focused_ ||
        std::find(buttons.begin(), buttons.end(), focused_.get()) == buttons.end()) {
        panel_ = eng::Ref<PUIBase60>(panel);
        focused_ = eng::Ref<eng::Button>(DefaultButton(*panel, buttons));
    }
    bool used = false;
    if (!buttons.empty() && focused_) {
        const auto at = std::find(buttons.begin(), buttons.end(), focused_.get()) - buttons.begin();
        const auto n = static_cast<std::ptrdiff_t>(buttons.size());
        std::ptrdiff_t to = at;
        if (Navigation::pressed(NavAction::Next)) to = (at + 1) % n;
        if (Navigation::pressed(NavAction::Previous)) to = (at + n - 1) % n;
        for (NavAction move : {NavAction::Up, NavAction::Down, NavAction::Left, NavAction::Right}) {
            if (!Navigation::pressed(move)) continue;
            used = true;
            std::vector<eng::Rect> rects;
            rects.reserve(buttons.size());
            for (eng::Button* b : buttons) rects.push_back(eng::Screen::screenRect(*b->node()));
            if (const int next = Nearest(rects, static_cast<int>(to), move); next >= 0) to = next;
        }
        used = used || Navigation::pressed(NavAction::Next) || Navigation::pressed(NavAction::Previous);
        focused_ = eng::Ref<eng::Button>(buttons[static_cast<std::size_t>(to)]);
        if (Navigation::pressed(NavAction::Confirm)) {
            used = true;
            keys_ = true;
            showRing(true);
            eng::Ref<eng::Button> pressed = focused_;
            pressed->Press();  // may close the panel
            return true;
        }
    }
    if (used) keys_ = true;
    showRing(keys_ && focused_);
    return used;
}

}  // namespace focus
