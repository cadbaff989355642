/*
 * Sends vibration requests to an installed handler, or to the engine when none is set.
 */
#include "common/Util.h"

#include "engine/input/Device.h"

Util& Util::Instance() {
    static Util u;
    return u;
}

void Util::Vibrate(long milliseconds) {
    if (milliseconds <= 0) return;
    if (_vibrator.vibrate)
        _vibrator.vibrate(milliseconds);
    else
        eng::Device::Vibrate(static_cast<int>(milliseconds));
}

void Util::Cancel() {
    if (_vibrator.cancel) _vibrator.cancel();
}

void Util::Vibrate(const std::vector<long>& pattern, int) {
    long on = 0;
    // Odd entries are the on times: {0, 30, 50, 30} becomes one 60 ms buzz.
    for (std::size_t i = 1; i < pattern.size(); i += 2) on += pattern[i];
    Vibrate(on);
}
