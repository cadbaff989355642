#pragma once
// Registers every component the game's templates name (the engine's UI and effects, the
// economy, the services, the board and the panels) and the resource loaders they use. Call
// once at start-up before the start scene is loaded; calling again is harmless.

void RegisterGameComponents();
