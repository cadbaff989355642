#pragma once
// The device calls the native side answers when the game runs over the Java bridge: vibration
// through the activity's vibrator service, and the orientation the activity asks for. Without
// the bridge they stay with the engine (an SDL haptic device, SDL's orientation hint).

#include <memory>

namespace jni {
class JavaEnv;
}

class NativeDevice {
public:
    // From now on Util's vibration and the orientation setting reach the activity behind `env`
    // (null: back to the engine). Main thread.
    static void Attach(std::shared_ptr<jni::JavaEnv> env);
    // Automatic rotation or portrait only.
    static void SetAutoRotation(bool autoRotate);
};
