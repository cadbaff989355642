#pragma once
// Registers the UI components (and a sprite loader, when nobody has one yet) so templates can
// create them by name. Call once at start-up; calling again is harmless.

namespace eng {

void registerUiComponents();

}  // namespace eng
