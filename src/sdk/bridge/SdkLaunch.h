#pragma once
// Wires the command line and the automation driver to the bridge: `--proxy empty` starts on
// the do-nothing proxy, `--ab KEY=VALUE` overrides the simulated A/B content, and the driver's
// `native` command answers with the calls recorded by the simulating proxies. Call before the
// start scene wakes.

namespace eng {
struct LaunchOptions;
}

class SdkLaunch {
public:
    static void Apply(const eng::LaunchOptions& options);
    static void RegisterNativeProvider();
};
