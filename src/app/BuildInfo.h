#pragma once
// What the onepath executable knows about its own build; both are written by the build
// (cmake/BuildInfo.cmake), so only the program links them, never the libraries or their tests.

// The commit of the sources, abbreviated; "unknown" when built outside a git checkout.
const char* BuildCommit();

// SVG text of the window icon (the desktop icon's own drawing).
const char* WindowIconSvg();
