#include "ui/AdNotice.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "sdk/ads/AdsManager.h"
#include "ui/PUIManager60.h"

namespace ui {

namespace {

constexpr float kGap = 16;                       // between the button and the notice
constexpr float kMargin = 12;                    // between the notice and the screen's edges
constexpr float kHold = 2.4f, kFadeOut = 0.35f;  // shown at once: it answers a press

eng::Ref<eng::Node>& shownNotice() {
    static eng::Ref<eng::Node> n;
    return n;
}

eng::Node* noticeLayer() {
    PUIManager60* m = PUIManager60::Instance;
    if (!m || !m->UIRoot) return nullptr;
    if (eng::Node* pop = m->UIRoot->LayerRoot(PUILEVELTYPE60::Pop)) return pop;
    return m->UIRoot->node();
}

}  // namespace

eng::Vec2 PlaceAdNotice(eng::Rect button, eng::Vec2 notice, eng::Vec2 screen) {
    const float halfW = notice.x * 0.5f, halfH = notice.y * 0.5f;
    const float cx = std::clamp(button.x + button.width * 0.5f, halfW + kMargin,
                                std::max(halfW + kMargin, screen.x - halfW - kMargin));
    float cy = button.y + button.height + kGap + halfH;
    if (cy + halfH > screen.y - kMargin) cy = button.y - kGap - halfH;
    cy = std::clamp(cy, halfH + kMargin, std::max(halfH + kMargin, screen.y - halfH - kMargin));
    return {cx, cy};
}

void ShowAdNotice(const eng::Node* near) {
    eng::Node* layer = noticeLayer();
    if (!layer) return;
    auto tpl = eng::Resources::tryLoad<eng::Template>("UIPrefabs/AdNotice60");
    if (!tpl) {
        eng::Log::error("广告提示模板缺失：UIPrefabs/AdNotice60");
        return;
    }
    if (eng::Ref<eng::Node>& old = shownNotice()) {
        eng::tween::kill(old.get());
        eng::Destroy(old.get());
    }
    eng::Node* n = tpl->instantiate(layer);
    if (!n) return;
    n->setAsLastSibling();
    shownNotice() = eng::Ref<eng::Node>(n);

    const eng::Vec2 screen = eng::Screen::size();
    const eng::Rect b = near && near->activeInHierarchy()
                            ? eng::Screen::worldBounds(*near)
                            : eng::Rect{screen.x * 0.5f, screen.y * 0.25f, 0, 0};
    const eng::Vec2 at = PlaceAdNotice(b, {n->width(), n->height()}, screen);
    const eng::Vec3 p = n->position();
    n->setPosition({at.x, at.y, p.z});

    eng::CanvasGroup* group = n->GetComponent<eng::CanvasGroup>();
    if (!group) group = n->AddComponent<eng::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    group->alpha = 1;
    eng::Ref<eng::CanvasGroup> g(group);
    eng::Ref<eng::Node> self(n);
    auto fade = [g](float a) {
        if (g) g->alpha = a;
    };
    eng::tween::sequence()
        .appendInterval(kHold)
        .append(eng::tween::value(1, 0, kFadeOut, fade, eng::Ref<eng::Object>(n)))
        .appendCallback([self] {
            if (!self) return;
            if (shownNotice().get() == self.get()) shownNotice() = eng::Ref<eng::Node>();
            eng::Destroy(self.get());
        })
        .setTarget(eng::Ref<eng::Object>(n));
}

void InstallAdNotice(bool on) {
    if (!on) {
        AdsManager::SetRewardFailedHook({});
        return;
    }
    AdsManager::SetRewardFailedHook([] {
        eng::Log::info("激励广告未能播放，提示玩家稍后再试");
        ShowAdNotice(eng::EventSystem::current().currentSelectedGameObject());
    });
}

}  // namespace ui
