#pragma once
// Which proxy the bridge starts with. The app sets it before start-up (`--proxy`).

#include <memory>

namespace jni {
class JavaEnv;
}

enum class ProxyChoice {
    Platform,  // AndroidProxy on Android, the failing iOS path on iOS, DefaultProxy elsewhere
    Default,   // the simulating proxy
    Empty,     // start as if the native layer had failed: EmptyProxy
    Android,   // AndroidProxy over the Java bridge given to SetJavaEnv
};

class BridgeSettings {
public:
    static void SetProxyChoice(ProxyChoice choice);
    static ProxyChoice GetProxyChoice();
    // The Java bridge AndroidProxy talks through (the JNI binding on devices, a fake in tests).
    static void SetJavaEnv(std::shared_ptr<jni::JavaEnv> env);
    static std::shared_ptr<jni::JavaEnv> GetJavaEnv();
};
