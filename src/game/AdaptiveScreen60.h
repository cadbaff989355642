#pragma once
// Moves chosen screen elements down by half the height of the display's cut-out. A screen
// opening empties the list, adds its own nodes and applies it.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace eng {
template <class T>
class Fields;
}

class AdaptiveScreen60 : public eng::Component {
public:
    static void describe(eng::Fields<AdaptiveScreen60>& f);
    static AdaptiveScreen60* Instance;

    std::vector<eng::Ref<eng::Node>> adaptiveTras;
    float m_bangScreen = 0;
    eng::Vec3 m_deviationValue;

    void Awake() override;
    void OnDestroy() override;

    // Asks the device for the cut-out height and returns the offset to apply.
    eng::Vec3 BangScreen();
    // Replaces the list when one is given, then moves every node of the list by the offset.
    void AdaptiveBangScreen(const std::optional<std::vector<eng::Ref<eng::Node>>>& adaptive = std::nullopt);

    std::string typeName() const override { return "AdaptiveScreen60"; }
};
