#pragma once
// Placed in the start scene: when it wakes it starts the SDK services, the first SDK code of
// the run, and hooks the main-thread queue into the frame loop before any native callback.

#include "engine/core/Component.h"

class PClient60 : public eng::Component {
public:
    void Awake() override;
    std::string typeName() const override { return "PClient60"; }
    // Registers the SDK's scene components with the engine's component registry.
    static void RegisterComponents();
};
