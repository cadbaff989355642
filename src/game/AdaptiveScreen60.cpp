/*
 * Shifts a list of nodes down to clear the display's cut-out, through one component that outlives
 * scene changes. The offset is added to each node's current position, so every further call on the
 * same list moves it again.
 */
#include "game/AdaptiveScreen60.h"

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/GameServices.h"

AdaptiveScreen60* AdaptiveScreen60::Instance = nullptr;

void AdaptiveScreen60::describe(eng::Fields<AdaptiveScreen60>& f) {
    (void)f;
}

void AdaptiveScreen60::Awake() {
    Instance = this;
    eng::DontDestroyOnLoad(node());
}

void AdaptiveScreen60::OnDestroy() {
    // If another object has taken over Instance since, destroying this one leaves that entry
    // alone.
    if (Instance == this) Instance = nullptr;
}

eng::Vec3 AdaptiveScreen60::BangScreen() {
    const int height = GameServices::get().notchHeight();
    eng::Log::info("适配刘海屏！！" + std::to_string(height));
    m_bangScreen = static_cast<float>(height) * 0.5f;
    // A cut-out of 80 gives m_bangScreen 40 and an offset of -40 in y.
    m_deviationValue = {0, -static_cast<float>(height) * 0.5f, 0};
    return m_deviationValue;
}

void AdaptiveScreen60::AdaptiveBangScreen(const std::optional<std::vector<eng::Ref<eng::Node>>>& adaptive) {
    if (adaptive) {
        adaptiveTras.clear();
        adaptiveTras = *adaptive;
    }
    for (auto& n : adaptiveTras) {
        if (!n) continue;
        const eng::Vec3 offset = BangScreen();
        const eng::Vec3 p = n->position();
        n->setPosition({p.x + offset.x, p.y + offset.y, p.z + offset.z});
        eng::Log::infof("适配相对位置：({}, {}, {})", offset.x, offset.y, offset.z);
    }
}
