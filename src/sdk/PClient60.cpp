/*
 * Hooks the main-thread queue into the current engine, when there is one, and only then starts the
 * SDK services.
 */
#include "sdk/PClient60.h"

#include "engine/core/Engine.h"
#include "engine/resources/ComponentRegistry.h"
#include "sdk/SDKManager.h"
#include "sdk/bridge/Loom.h"

void PClient60::Awake() {
    if (auto* e = eng::Engine::current()) Loom::AttachTo(*e);
    SDKManager::OnGameInit();
}

void PClient60::RegisterComponents() {
    eng::ComponentRegistry::add<PClient60>("PClient60");
}
