#pragma once
// SIGTERM, SIGINT and SIGHUP ask the game to quit the normal way (the quit lifecycle, saves
// included) instead of ending it on the spot. The handler only records the request; the main
// loop polls Requested() and quits. A second signal while quitting ends the process at once,
// as the user asked twice.

namespace eng {

class QuitSignals {
public:
    // Installs the handlers. With `endInput` the handler also turns standard input into an
    // empty stream, so that a loop blocked reading commands sees the end of its input and quits.
    static void Install(bool endInput);
    static bool Requested();
    // The signal that asked, 0 when none did.
    static int Signal();
    // Back to the default handlers and no request (tests).
    static void Reset();
};

}  // namespace eng
