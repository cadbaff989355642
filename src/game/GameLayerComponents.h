#pragma once
// The components of the game layer and below that the start-up templates name: the engine's UI,
// effects and sound, the economy's and the stored state's services, the game manager and its
// services, and the panel framework. The registration root (app/GameComponents) adds the
// screens above; tests of the game layer use this alone.

void RegisterGameLayerComponents();
