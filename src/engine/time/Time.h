#pragma once
// Frame time, set by the engine at the start of every frame, and the device clock.
//
// Time::deltaTime is the scaled length of the current frame (unscaled * timeScale);
// Time::time the scaled time since the engine started. In virtual mode a frame is exactly
// 1/60 s.

#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime() { return delta_; }
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    // Global scale of game time (0 pauses scaled time; unscaled waits and tweens go on).
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Frames begun since the engine started (the first frame is 1).
    static std::int64_t frameCount() { return frame_; }

    // Engine use: start a frame of the given unscaled length; reset at engine start.
    static void beginFrame_(double unscaledDt);
    static void reset_();

private:
    static inline float delta_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline std::int64_t frame_ = 0;
};

// The device's wall clock in milliseconds since 1970 UTC. Virtual mode: it starts at the value
// set (default: the system clock when the mode was chosen) and moves only with the engine's
// unscaled virtual time and with setMs / advanceMs. Real mode: the system clock plus an offset
// that setMs / advanceMs change.
class DeviceClock {
public:
    static std::int64_t nowMs();
    static void setMs(std::int64_t ms);
    static void advanceMs(std::int64_t ms);
    static bool isVirtual() { return virtual_; }
    // Chooses the mode and starts again from the system clock (the engine does this).
    static void setVirtual(bool isVirtual);
    // The system clock, untouched.
    static std::int64_t systemMs();

private:
    static inline bool virtual_ = false;
    static inline std::int64_t baseMs_ = 0;    // virtual: value at baseUnscaled_
    static inline double baseUnscaled_ = 0;    // virtual: Time::unscaledTime() at the base
    static inline std::int64_t offsetMs_ = 0;  // real: added to the system clock
};

}  // namespace eng
