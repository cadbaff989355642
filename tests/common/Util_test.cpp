// Vibration: to the device's own vibrator when the native side has given one, else the engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/input/Device.h"

namespace {

TEST(UtilVibration, GoesToTheDeviceVibratorWhenThereIsOneElseToTheEngine) {
    Util& u = Util::Instance();
    const int engineBefore = eng::Device::vibrationCount();
    u.Vibrate(10);
    u.Vibrate(0);  // nothing to play
    u.Cancel();    // nothing to stop
    EXPECT_EQ(eng::Device::vibrationCount(), engineBefore + 1);

    std::vector<std::string> device;
    u.SetVibrator(
        {[&](long ms) { device.push_back(std::to_string(ms)); }, [&] { device.push_back("cancel"); }});
    u.Vibrate(10);
    u.Vibrate();
    u.Vibrate({0, 30, 100, 20}, 0);
    u.Vibrate(-5);
    u.Cancel();
    u.SetVibrator({});
    EXPECT_EQ(device, (std::vector<std::string>{"10", "1", "50", "cancel"}));
    EXPECT_EQ(eng::Device::vibrationCount(), engineBefore + 1) << "the engine played none of them";
}

}  // namespace
