// The game layer's world: the engine's UI and effects, the services the start-up templates
// create and the panel framework; no screen of the modules above.

#include "game/FixtureComponents.h"

#include "game/GameLayerComponents.h"

void RegisterFixtureComponents() {
    RegisterGameLayerComponents();
}
