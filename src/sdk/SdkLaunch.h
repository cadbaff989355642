#pragma once
// Wires the game's command-line choices and the automation driver to the bridge: proxy "empty"
// (--proxy) starts on the do-nothing proxy, the A/B overrides (--ab, in the order given, the
// last of a key winning) replace the simulated A/B content, and the driver's `native` command
// answers with the calls recorded by the simulating proxies. Call before the start scene wakes.

#include <string>
#include <utility>
#include <vector>

class SdkLaunch {
public:
    static void Apply(const std::string& proxy, const std::vector<std::pair<std::string, std::string>>& ab);
    static void RegisterNativeProvider();
};
