// On a device the Java VM loads the game's library: the bridge is opened there, on the Java
// thread that can see the game's classes, before the game's own start-up runs.

#if defined(__ANDROID__) && ONEPATH_JNI

#include <jni.h>

#include "engine/log/Log.h"
#include "sdk/bridge/ProxyChoice.h"
#include "sdk/jni/JniEnv.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    try {
        BridgeSettings::SetJavaEnv(jni::OpenJavaEnv(vm));
    } catch (const std::exception& e) {
        // The game still starts: without a bridge the native layer counts as failed.
        eng::Log::errorf("SdkMgr: the Java bridge did not open: {}", e.what());
    }
    return JNI_VERSION_1_6;
}

#endif
