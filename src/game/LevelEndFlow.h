#pragma once
// Acting on the level-end chain (game/LevelEndChain.h): the facts its decisions read, gathered
// the same way by every screen, and the one place where a step becomes a screen, an ad or the
// next level.

#include "game/LevelEndChain.h"

namespace screens {

// The facts every hand-over shares: the solved level, the economy, box and rating switches and
// the boxes opened so far. The finishing screen adds what only it knows.
levelend::Facts LevelEndFacts();

// Opens the step's screen; Interstitial shows the abandoned-reward interstitial and moves on
// whether or not an ad showed; NextLevel starts the next level. False when the step's screen is
// missing from this build, in which case nothing happened.
bool OpenLevelEndStep(levelend::Step step);

// As OpenLevelEndStep, but a screen missing from this build moves on to the next level rather
// than leaving the player on the solved board.
void GoToLevelEndStep(levelend::Step step);

// Asks the chain what follows `finished` and goes there.
void LevelEndStepDone(levelend::Step finished, const levelend::Facts& facts);

}  // namespace screens
