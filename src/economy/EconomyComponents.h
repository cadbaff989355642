#pragma once
// Registers the economy's and the stored state's components with the template registry, so
// that the start-up templates can create them by name. Call once at start-up.

void RegisterEconomyComponents();
