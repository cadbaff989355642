// This program's fixtures build worlds with the game's screens: every component by name.

#include "game/FixtureComponents.h"

#include "app/GameComponents.h"

void RegisterFixtureComponents() {
    RegisterGameComponents();
}
