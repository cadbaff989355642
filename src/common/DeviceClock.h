#pragma once
// The device clock in whole milliseconds since 1970-01-01 UTC. The simulated network time and
// the ad pacing read it; the app points it at the engine's device clock so that headless runs
// and the automation driver can set and move it.

#include <cstdint>
#include <functional>

class DeviceClock {
public:
    static std::int64_t NowMs();
    // An empty function restores the system clock. Set it on the main thread at start-up.
    static void SetSource(std::function<std::int64_t()> source);
};
