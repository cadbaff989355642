#pragma once
// The driver in the browser page: with ?automation=1 the page's script offers
// `window.onepath.send(line) -> Promise<answer line>` (platform/web/shell.js). Its lines wait in
// a queue until the next frame, which answers each through the page, so the game runs in real time
// between commands as a windowed --automation run does.

namespace eng {

class Automation;

// Answers every line that came since the last frame (nothing outside the browser).
void pageDriverStep(Automation& driver);

}  // namespace eng
