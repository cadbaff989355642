#pragma once
// The two accessibility settings of the settings menu, read where they matter:
//   larger text      every text a quarter larger (the engine's text size scale), still fitting
//   reduced motion   spins kept short, the light rays behind rewards and the start text's
//                    pulse stand still
// Both are stored preferences; ApplyTextSize puts the stored one into effect (at start and
// whenever the switch changes).

namespace eng {
class Node;
}

namespace a11y {

inline constexpr float kLargeTextScale = 1.25f;

bool LargeText();
bool ReducedMotion();
void ApplyTextSize();

// A spin's length: `seconds`, or `reduced` with reduced motion on.
float SpinSeconds(float seconds, float reduced);

// Turns the rays of a reward light once every `secondsPerTurn`, forever (until the node goes);
// with reduced motion they stand still.
void SpinRays(eng::Node* rays, float secondsPerTurn);

}  // namespace a11y
