#pragma once
// Registers the loading, consent, settings and title bar panels with the component registry.
void RegisterScreenComponents();
