/*
 * Gives Util two vibration callbacks that call the activity's vibrator over the Java bridge, and
 * sends an orientation change to the engine and then to the activity. Attach keeps the bridge in
 * one static slot, which SetAutoRotation reads later; while it is null, only the engine's setting
 * applies. A failed Java call is logged and does not reach the caller.
 */
#include "sdk/device/NativeDevice.h"

#include "common/Util.h"
#include "engine/input/Device.h"
#include "engine/log/Log.h"
#include "sdk/bridge/JavaBridge.h"

namespace {

// The activity's requested orientations: the sensor decides, or portrait only.
constexpr int kOrientationSensor = 4;
constexpr int kOrientationPortrait = 1;

std::shared_ptr<jni::JavaEnv>& bridge() {
    static std::shared_ptr<jni::JavaEnv> env;
    return env;
}

// Read from the static field at each use, so an activity that has replaced an earlier one is
// picked up.
jni::JRef activity(jni::JavaEnv& env) {
    auto player = env.FindClass(jni::kPlayerClass);
    return jni::as<jni::JRef>(player->GetStatic("currentActivity", jni::JType::Object), "currentActivity");
}

}  // namespace

void NativeDevice::Attach(std::shared_ptr<jni::JavaEnv> env) {
    bridge() = env;
    if (!env) {
        Util::Instance().SetVibrator({});
        return;
    }
    // The vibrator service is looked up once, on the first vibration.
    auto vibrator = std::make_shared<jni::JRef>();
    // Both callbacks hold a copy of this lambda, but the copies share one JRef, so the service
    // found by either serves both.
    auto call = [env, vibrator](const char* method, std::vector<jni::JValue> args) {
        try {
            if (!*vibrator) {
                *vibrator = jni::as<jni::JRef>(
                    activity(*env)->Call("getSystemService", jni::JType::Object, {std::string("vibrator")}),
                    "vibrator");
            }
            if (*vibrator) (*vibrator)->Call(method, jni::JType::Void, args);
        } catch (const std::exception& e) {
            eng::Log::errorf("SdkMgr: native {} failed: {}", method, e.what());
        }
    };
    // The Java parameter is a long, and the bridge matches types exactly, so the time goes over as
    // a 64-bit value.
    Util::Instance().SetVibrator({[call](long ms) { call("vibrate", {static_cast<std::int64_t>(ms)}); },
                                  [call] { call("cancel", {}); }});
}

void NativeDevice::SetAutoRotation(bool autoRotate) {
    eng::Device::setOrientation(autoRotate ? eng::ScreenOrientation::AutoRotation
                                           : eng::ScreenOrientation::Portrait);
    auto env = bridge();
    if (!env) return;
    try {
        activity(*env)->Call("setRequestedOrientation", jni::JType::Void,
                             {autoRotate ? kOrientationSensor : kOrientationPortrait});
    } catch (const std::exception& e) {
        eng::Log::errorf("SdkMgr: native setRequestedOrientation failed: {}", e.what());
    }
}
