/*
 * Advances the frame clocks and derives the device clock from them. beginFrame_() has to run
 * before the frame's readers; a virtual nowMs() then adds the unscaled time since the base to
 * baseMs_, while a real one offsets the system clock.
 */
#include "engine/time/Time.h"

#include <chrono>
#include <cmath>

namespace eng {

void Time::beginFrame_(double unscaledDt) {
    // Written as a negation so that NaN, like a negative length, becomes 0; the frame still
    // counts.
    if (!(unscaledDt >= 0)) unscaledDt = 0;
    ++frame_;
    unscaledDelta_ = static_cast<float>(unscaledDt);
    const double scaled = unscaledDt * timeScale_;
    delta_ = static_cast<float>(scaled);
    unscaledTime_ += unscaledDt;
    time_ += scaled;
}

void Time::reset_() {
    delta_ = unscaledDelta_ = 0;
    time_ = unscaledTime_ = 0;
    timeScale_ = 1;
    frame_ = 0;
}

std::int64_t DeviceClock::systemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t DeviceClock::nowMs() {
    if (!virtual_) return systemMs() + offsetMs_;
    // Whole milliseconds of virtual time since the base; the tiny epsilon keeps 1/60 s steps
    // from rounding down (60 frames are exactly 1000 ms).
    const double elapsed = (Time::unscaledTime() - baseUnscaled_) * 1000.0;
    return baseMs_ + static_cast<std::int64_t>(std::floor(elapsed + 1e-6));
}

void DeviceClock::setMs(std::int64_t ms) {
    if (virtual_) {
        // Both parts of the base move together, or time already elapsed would be added on top of
        // ms.
        baseMs_ = ms;
        baseUnscaled_ = Time::unscaledTime();
    } else {
        offsetMs_ = ms - systemMs();
    }
}

void DeviceClock::advanceMs(std::int64_t ms) {
    if (virtual_)
        baseMs_ += ms;
    else
        offsetMs_ += ms;
}

void DeviceClock::setVirtual(bool isVirtual) {
    virtual_ = isVirtual;
    offsetMs_ = 0;
    baseMs_ = systemMs();
    baseUnscaled_ = Time::unscaledTime();
}

}  // namespace eng
