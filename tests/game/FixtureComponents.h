#pragma once
// The components a fixture's world can create by name. Each test program defines this once,
// for its own layer: the game's tests register the game and what is below it, the screens'
// tests every component of the game.

void RegisterFixtureComponents();
